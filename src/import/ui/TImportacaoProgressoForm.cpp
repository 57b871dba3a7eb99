/*
 * Keeps a single progress window for a running import, driven through static calls. LendoArquivo
 * shows the reading page and waits briefly for the window to appear; Exibir then switches to the
 * progress page and repaints directly, limited by a timer shared by both. Either call creates the
 * window when there is none, and Fechar destroys it, so each import should end with Fechar.
 */
#include "import/ui/TImportacaoProgressoForm.h"

#include "kit/DesktopGateway.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A QPointer becomes null when the window is deleted from elsewhere, for instance together with
// its owner, so Obter then makes a new one instead of using a dangling pointer.
QPointer<TImportacaoProgressoForm> g_form;
constexpr int IntervaloPintura = 50;

} // namespace

TImportacaoProgressoForm::TImportacaoProgressoForm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ImportacaoProgressoForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    pgcProgresso = new QStackedWidget(this);
    pgcProgresso->setObjectName(QStringLiteral("pgcProgresso"));
    pgcProgresso->setFrameShape(QFrame::Box);

    tsLendo = new QWidget(pgcProgresso);
    tsLendo->setObjectName(QStringLiteral("tsLendo"));
    lbLendo = new QLabel(QStringLiteral("Aguarde, lendo arquivo..."), tsLendo);
    lbLendo->setObjectName(QStringLiteral("lbLendo"));
    lbLendo->setAlignment(Qt::AlignCenter);
    auto *l1 = new QVBoxLayout(tsLendo);
    l1->addWidget(lbLendo);

    tsProgresso = new QWidget(pgcProgresso);
    tsProgresso->setObjectName(QStringLiteral("tsProgresso"));
    lbTotalCaption = new QLabel(QStringLiteral("Total de registros no arquivo"), tsProgresso);
    lbTotalCaption->setObjectName(QStringLiteral("lbTotalCaption"));
    lbTotal = new QLabel(tsProgresso);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbProgresso = new QLabel(tsProgresso);
    lbProgresso->setObjectName(QStringLiteral("lbProgresso"));
    lbProgresso->setAlignment(Qt::AlignCenter);
    QFont grande = lbProgresso->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    grande.setBold(true);
    lbProgresso->setFont(grande);
    auto *total = new QHBoxLayout;
    total->addWidget(lbTotalCaption);
    total->addWidget(lbTotal);
    total->addStretch();
    auto *l2 = new QVBoxLayout(tsProgresso);
    l2->addLayout(total);
    l2->addWidget(lbProgresso, 1);

    // The order of these two calls fixes the page numbers passed to Mostrar: 0 is reading, 1 is
    // progress.
    pgcProgresso->addWidget(tsLendo);
    pgcProgresso->addWidget(tsProgresso);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcProgresso);
    resize(320, 90);
}

TImportacaoProgressoForm *TImportacaoProgressoForm::Instancia() { return g_form; }

TImportacaoProgressoForm *TImportacaoProgressoForm::Obter()
{
    if (!g_form)
        g_form = new TImportacaoProgressoForm(kit::DesktopGateway::MainForm());
    return g_form;
}

void TImportacaoProgressoForm::Mostrar(int aPagina)
{
    pgcProgresso->setCurrentIndex(aPagina);
    // Placed only when it goes from hidden to shown, so switching pages or updating the count does
    // not move it.
    if (!isVisible()) {
        const QWidget *dono = parentWidget();
        const QRect area = dono ? dono->frameGeometry()
                                : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                    : QRect());
        // With an 800 by 600 owner at (100, 100), a 320 by 90 window moves to (340, 355): centre
        // (499, 399) less its own centre (159, 44). With neither owner nor screen the rectangle is
        // invalid and the position is left alone.
        if (area.isValid())
            move(area.center() - rect().center());
        show();
        raise();
    }
}

void TImportacaoProgressoForm::LendoArquivo()
{
    TImportacaoProgressoForm *f = Obter();
    f->Mostrar(0);
    // Before anything is written, the window system is given a moment to map the window:
    // an unmapped window cannot be painted directly afterwards.
    QDeadlineTimer prazo(300);
    // Ends as soon as the window is exposed, or after about 300 ms. User input is excluded so that
    // a click cannot start other work in the middle of the import.
    while (f->windowHandle() && !f->windowHandle()->isExposed() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    f->repaint();
    f->FUltimaPintura.start();
}

void TImportacaoProgressoForm::Exibir(int aTotalRegistros, int aTotalImportados)
{
    TImportacaoProgressoForm *f = Obter();
    f->lbTotal->setText(QString::number(aTotalRegistros));
    f->lbProgresso->setText(QStringLiteral("Importando %1 de %2").arg(aTotalImportados).arg(aTotalRegistros));
    // Must be read before Mostrar(1), which changes both the current page and the visibility.
    const bool trocou = f->pgcProgresso->currentIndex() != 1 || !f->isVisible();
    f->Mostrar(1);
    // Painted at once, without running the event loop the import is inside of.
    if (trocou || aTotalImportados >= aTotalRegistros || !f->FUltimaPintura.isValid()
        || f->FUltimaPintura.elapsed() >= IntervaloPintura) {
        // After a paint at 0 ms, calls at 20 and 40 ms only change the label texts and one at 60
        // ms paints again. A page change or the last row paints regardless of the time, so the
        // final count is not skipped.
        f->repaint();
        f->FUltimaPintura.start();
    }
}

void TImportacaoProgressoForm::AtualizarProgresso(int aTotalRegistros, int aTotalImportados)
{
    Exibir(aTotalRegistros, aTotalImportados);
}

void TImportacaoProgressoForm::Fechar()
{
    if (!g_form)
        return;
    // Deleting the window also clears g_form, so a second Fechar does nothing and the next import
    // starts with a fresh window.
    g_form->hide();
    delete g_form.data();
}
