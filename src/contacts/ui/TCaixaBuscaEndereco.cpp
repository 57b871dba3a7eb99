/*
 * Lays out an address edit with a search button beside it and runs the CEP lookup on the typed
 * text. The event filter on the edit turns Enter into a press of the button and reports focus
 * changes through FocoNaCaixa. Buscar does the lookup itself, with the whole window disabled, and
 * hands the address to its caller. The window may be destroyed while the lookup runs, so Buscar
 * checks guarded pointers before it touches the box or the window again.
 */
#include "contacts/ui/TCaixaBuscaEndereco.h"

#include "contacts/ui/TBuscarEnderecoForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {

// A magnifying glass, so that the button needs no text.
QIcon lupa()
{
    QPixmap p(16, 16);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 60), 2));
    g.drawEllipse(QRectF(2, 2, 8, 8));
    // The lens has centre (6,6) and radius 4, so its rim on the diagonal is at about 8.8; the
    // handle starts at 9 and seems to grow out of it.
    g.drawLine(QPointF(9, 9), QPointF(14, 14));
    return QIcon(p);
}

} // namespace

TCaixaBuscaEndereco::TCaixaBuscaEndereco(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnBusca"));
    edtBusca = new QLineEdit(this);
    edtBusca->setObjectName(QStringLiteral("edtBusca"));
    edtBusca->setPlaceholderText(DicaBuscaEndereco);
    edtBusca->setMaxLength(300);
    btBuscar = new QToolButton(this);
    btBuscar->setObjectName(QStringLiteral("btBuscar"));
    btBuscar->setIcon(lupa());
    btBuscar->setToolTip(QStringLiteral("Buscar"));
    btBuscar->setAccessibleName(QStringLiteral("Buscar"));
    btBuscar->setFixedWidth(32);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(edtBusca, 1);
    l->addWidget(btBuscar);
    // The filter uses both edtBusca and btBuscar, so it goes in once both exist.
    edtBusca->installEventFilter(this);
}

std::optional<TEnderecoCep> TCaixaBuscaEndereco::Buscar()
{
    const QPointer<TCaixaBuscaEndereco> vivo(this);
    const QPointer<QWidget> janela(window());
    janela->setEnabled(false);
    std::optional<TEnderecoCep> achado;
    try {
        achado = TBuscarEnderecoForm::BuscarPelaCaixa(edtBusca->text());
    } catch (const std::exception &) {
        // The lookup reports its own failures; nothing else may leave the search.
    }
    // The box is gone, so not even its members may be read from here on.
    if (!vivo)
        return std::nullopt;
    if (janela)
        janela->setEnabled(true);
    // A disabled widget refuses the focus, so this has to follow the re-enabling of the window.
    if (!achado)
        edtBusca->setFocus();
    return achado;
}

bool TCaixaBuscaEndereco::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtBusca) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                btBuscar->click();
                return true;
            }
            // Swallowed here, because an Esc passed on would reach the surrounding dialog and
            // cancel it.
            if (k == Qt::Key_Escape)
                return true;
        } else if (event->type() == QEvent::FocusIn) {
            emit FocoNaCaixa(true);
        } else if (event->type() == QEvent::FocusOut) {
            emit FocoNaCaixa(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}
