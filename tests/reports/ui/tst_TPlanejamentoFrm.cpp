// The planning module's frame offscreen on a real data file: the item it opens on, the
// child frame swapped per item, and the side bar collapsed, kept per user and opened again
// at its remembered width.

#include "reports/ui/PlanejamentoFixture.h"

#include "KitTestResponder.h"
#include "reports/ui/TOrcamentoFrm.h"
#include "reports/ui/TPlanejamentoFrm.h"
#include "reports/ui/TResOrcamentoFrm.h"

#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// Drives the planning frame through its own buttons and reads back its public members, with a new
// fixture, message responder and host window for each test. Both tests go through abrirFrame() and
// fecharFrame(), which share janela. Closing matters as much as opening: the side bar's stored
// state is read from Settings after fecharFrame() has run.
class tst_TPlanejamentoFrm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void itemInicialETrocaDeItem();
    void barraLateralGuardadaPorUsuario();

private:
    // The window is shown and exposed before Open(), so isVisible() and the pixel widths the tests
    // compare are real ones. The layout makes the frame a child of janela, which owns it; callers
    // must not delete it.
    TPlanejamentoFrm *abrirFrame()
    {
        janela = std::make_unique<QWidget>();
        janela->resize(1200, 800);
        auto *lay = new QVBoxLayout(janela.get());
        lay->setContentsMargins(0, 0, 0, 0);
        auto *f = new TPlanejamentoFrm(janela.get(), janela.get());
        lay->addWidget(f);
        janela->show();
        QTest::qWaitForWindowExposed(janela.get());
        f->Open();
        f->ShowFrame();
        return f;
    }
    // CloseFrame() runs while the window still exists; the reset then destroys the frame, so f
    // dangles afterwards.
    void fecharFrame(TPlanejamentoFrm *f)
    {
        f->CloseFrame();
        janela.reset();
    }

    // Destroyed in reverse order if cleanup() has not emptied them: window, responder, then the
    // fixture they work on.
    std::unique_ptr<PlanejamentoFixture> fx;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<QWidget> janela;
};

void tst_TPlanejamentoFrm::init()
{
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    fx = std::make_unique<PlanejamentoFixture>();
    Relogio::Fixar(QDate(2024, 5, 15));
    user = std::make_unique<KitTestResponder>();
}

void tst_TPlanejamentoFrm::cleanup()
{
    janela.reset();
    // Read before the responder goes, and compared last: a failing QCOMPARE returns at once and
    // would skip the resets. The null test covers an init() that left before creating user.
    const int pendentes = user ? user->Pending() : 0;
    user.reset();
    fx.reset();
    QCOMPARE(pendentes, 0);
}

void tst_TPlanejamentoFrm::itemInicialETrocaDeItem()
{
    TPlanejamentoFrm *f = abrirFrame();
    QCOMPARE(f->ItemAtual(), 2);  // no budget yet
    QVERIFY(qobject_cast<TOrcamentoFrm *>(f->FrameAtual()));
    QVERIFY(f->btOrcamentos->isChecked());
    QCOMPARE(f->lbTituloVertical->text(), QStringLiteral("Orçamento Financeiro | Orçamentos"));

    fx->atual(fx->orcamento(QStringLiteral("Casa"), QDate(2024, 1, 1)));
    // A QPointer turns null when its object is deleted, which a raw pointer could not show.
    QPointer<TModelFrame> anterior = f->FrameAtual();
    QTest::mouseClick(f->btResumoAtual, Qt::LeftButton);
    QCOMPARE(f->ItemAtual(), 1);
    QVERIFY(anterior.isNull());  // closed and freed
    auto *resumo = qobject_cast<TResOrcamentoFrm *>(f->FrameAtual());
    QVERIFY(resumo && resumo->isVisible());
    QVERIFY(!resumo->pnSemOrcamento->isVisible());
    QCOMPARE(f->lbTituloVertical->text(), QStringLiteral("Orçamento Financeiro | Resumo Atual"));
    // The current item again changes nothing.
    QTest::mouseClick(f->btResumoAtual, Qt::LeftButton);
    QCOMPARE(f->FrameAtual(), resumo);

    // Opened again: the item is chosen anew, on a fresh child frame.
    f->CloseFrame();
    f->Open();
    // Item 2 was chosen on the first opening without a budget; with one stored, the same call
    // chooses 1.
    QCOMPARE(f->ItemAtual(), 1);
    QVERIFY(f->FrameAtual() && f->FrameAtual() != resumo);
    fecharFrame(f);
}

void tst_TPlanejamentoFrm::barraLateralGuardadaPorUsuario()
{
    TPlanejamentoFrm *f = abrirFrame();
    QVERIFY(f->SideBarAberta());
    QVERIFY(f->pnNavegacao->isVisible());
    QCOMPARE(f->pnSidebar->width(), 200);
    QCOMPARE(f->btOcultarMenu->toolTip(), QStringLiteral("Ocultar menu lateral"));
    // The user drags the splitter to 260 pixels.
    f->spPlanejamento->setSizes({260, 900});
    QCOMPARE(f->LarguraLembrada(), 260);
    QTest::mouseClick(f->btOcultarMenu, Qt::LeftButton);
    QVERIFY(!f->SideBarAberta());
    QCOMPARE(f->pnSidebar->width(), 30);
    QVERIFY(!f->pnNavegacao->isVisible());
    QVERIFY(f->btExibirMenu->isVisible());
    QCOMPARE(f->btExibirMenu->toolTip(), QStringLiteral("Exibir menu lateral"));
    QVERIFY(f->lbTituloVertical->isVisible());
    // Collapsing to 30 must not overwrite the remembered 260, or the bar would open again at 30.
    QCOMPARE(f->LarguraLembrada(), 260);
    fecharFrame(f);
    // The default -1 tells a property that was not written from a stored 0.
    QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("Planejamento"), QStringLiteral("SideBar"), -1), 0);
    QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("Planejamento"), QStringLiteral("SideBarWidth"), -1), 260);

    // A new window and frame, so the collapsed state and the 260 cannot come from members of the
    // first one.
    f = abrirFrame();
    QVERIFY(!f->SideBarAberta());
    QCOMPARE(f->pnSidebar->width(), 30);
    QTest::mouseClick(f->btExibirMenu, Qt::LeftButton);
    QVERIFY(f->SideBarAberta());
    QVERIFY(f->pnNavegacao->isVisible());
    QCOMPARE(f->pnSidebar->width(), 260);
    fecharFrame(f);
    QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("Planejamento"), QStringLiteral("SideBar"), -1), 1);
}

QTEST_MAIN(tst_TPlanejamentoFrm)
#include "tst_TPlanejamentoFrm.moc"
