/*
 * Shows a grid in a popup frame in place of the combo's own list and ties the two together by the
 * key field. Opening loads and expands the grid, focuses the record of the current item and sizes
 * the frame. A click or Enter then leads to Escolher, which turns the record's key back into a
 * combo item and reports it as a user's choice. Frame and grid are built once and reused.
 */
#include "kit/GridLookupCombo.h"

#include "base/Protegido.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

namespace kit {

GridLookupCombo::GridLookupCombo(QWidget *parent) : QComboBox(parent)
{
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("pnLista"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *lay = new QVBoxLayout(m_popup);
    lay->setContentsMargins(1, 1, 1, 1);
    m_view = new GridView(m_popup);
    lay->addWidget(m_view);
    QTreeView *tree = m_view->Tree();
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->installEventFilter(this);
    Ligar(tree, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        const int registro = i.data(GridGroupModel::RecordRole).toInt();
        // An invalid index has no data and so reads as record 0, which is why validity is tested
        // as well as the number.
        if (i.isValid() && !i.data(GridGroupModel::IsGroupRole).toBool() && registro >= 0)
            Escolher(registro);
    });
}

GridLookupCombo::~GridLookupCombo() = default;

bool GridLookupCombo::PopupVisible() const { return m_popup->isVisible(); }

void GridLookupCombo::showPopup()
{
    if (!isEnabled())
        return;
    // With the fetch complete and the groups open, records plus groups equal the rows on show,
    // which the height below counts on.
    m_view->CompleteFetch();
    m_view->FullExpand();
    const QVariant chave = currentData();
    if (chave.isValid()) {
        for (int registro : m_view->RecordIndexes())
            if (m_view->Value(registro, m_keyField).toLongLong() == chave.toLongLong()) {
                m_view->SetFocusedRecordIndex(registro);
                break;
            }
    }
    QTreeView *tree = m_view->Tree();
    const int linha = qMax(tree->sizeHintForRow(0), fontMetrics().height() + 6);
    const int linhas = m_view->RecordCount() + m_view->GroupModel()->GroupIndexes().size();
    // With lines of 20 pixels, one row gives the minimum of 60, five rows give 108 and thirty rows
    // stop at 360.
    const int altura = qBound(linha * 3, linha * linhas + 8, 360);
    QPoint abaixo = mapToGlobal(QPoint(0, height()));
    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        if (abaixo.y() + altura > area.bottom())
            abaixo.setY(mapToGlobal(QPoint(0, 0)).y() - altura);
    }
    m_popup->setGeometry(QRect(abaixo, QSize(qMax(width(), 260), altura)));
    m_popup->show();
    tree->setFocus(Qt::PopupFocusReason);
}

void GridLookupCombo::hidePopup()
{
    m_popup->hide();
    QComboBox::hidePopup();
}

bool GridLookupCombo::Escolher(int aRecordIndex)
{
    const QVariant chave = m_view->Value(aRecordIndex, m_keyField);
    const int item = chave.isValid() ? findData(chave.toInt()) : -1;
    if (item < 0)
        return false;
    // The popup closes before the signals go out, so a handler that opens a window does not find
    // it still up.
    hidePopup();
    setCurrentIndex(item);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so it
    // is emitted here.
    emit activated(item);
    return true;
}

bool GridLookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->Tree() && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const int registro = m_view->FocusedRecordIndex();
            if (registro >= 0)
                Protegido([&] { Escolher(registro); });
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            hidePopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace kit
