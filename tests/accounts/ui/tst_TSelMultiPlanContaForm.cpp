// The two multi-select pickers driven offscreen over a real data file: which items they
// offer and check, toggling by the state icon, mark and unmark all, confirm and cancel.
#include "CategoriasFixture.h"
#include "ModalDriver.h"
#include "accounts/ui/TSelMultiCCustoForm.h"
#include "accounts/ui/TSelMultiPlanContaForm.h"
#include "kit/kxTreeList.h"

#include <QTest>
#include <QToolButton>

using kittest::DriveModal;
using kittest::Find;

// Each test hands a picker an optional id list, works the tree and compares the list afterwards.
// No list at all ticks everything, an empty list ticks nothing, and a confirmed choice is written
// back into the same variable.
class tst_TSelMultiPlanContaForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void semListaTudoMarcado();
    void listaVaziaNadaMarcado();
    void marcarFolhaMarcaOsPais();
    void desmarcarPaiDesmarcaSubarvore();
    void cancelarPreservaALista();
    void marcarEDesmarcarTodos();
    void arvoreFixaEDesenho();
    void centrosDeCusto();

private:
    // Runs the chart picker on anIds and lets `drive` work its tree before the final button.
    bool escolher(std::optional<QList<int>> &anIds, const std::function<void(QWidget *, TArvoreMarcavel *)> &drive,
                  const char *botaoFinal = "btConfirmar");
    static QTreeWidgetItem *no(QTreeWidget *t, const QString &texto);
    static void clicarIcone(TArvoreMarcavel *t, QTreeWidgetItem *n);

    // One fixture object serves all tests. init opens and fills it and cleanup closes it, so no
    // test sees another's items.
    CategoriasFixture fx;
};

void tst_TSelMultiPlanContaForm::init()
{
    if (!fx.open())
        QSKIP("the template data file is not built");
    // Clears the template's own items so that the expected id lists stay exact. Nodes 1 and 2
    // remain as the roots, and the items below hang from them by their last id argument, as in Luz
    // (101) under Casa (100) under 2.
    fx.semItensDoModelo();
    fx.item(100, QStringLiteral("Casa"), 1, 2);
    fx.item(101, QStringLiteral("Luz"), 1, 100);
    fx.item(102, QStringLiteral("Água"), 1, 100);
    fx.item(103, QStringLiteral("Salário"), 0, 1);
    // The extra final 1 keeps "Antigo" out of the tree. "Resto" does not carry it but hangs from
    // 104, so it must disappear with its parent.
    fx.item(104, QStringLiteral("Antigo"), 1, 2, 1);
    fx.item(105, QStringLiteral("Resto"), 1, 104);
}

void tst_TSelMultiPlanContaForm::cleanup()
{
    fx.close();
}

// Searches all levels for the exact text and returns null when nothing matches, which the tests
// use to prove that an item is absent. Names in the test data must be unique, since the first
// match wins.
QTreeWidgetItem *tst_TSelMultiPlanContaForm::no(QTreeWidget *t, const QString &texto)
{
    const auto achados = t->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
    return achados.isEmpty() ? nullptr : achados.first();
}

void tst_TSelMultiPlanContaForm::clicarIcone(TArvoreMarcavel *t, QTreeWidgetItem *n)
{
    QVERIFY(n);
    // The rectangle is in viewport coordinates, hence the click on the viewport and not on the
    // tree. An invalid rectangle stops here, before a click could land on some other spot.
    const QRect r = t->StateIconRect(n);
    QVERIFY(r.isValid());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
}

// True only if the dialog ran and was confirmed. False can mean a cancel or a dialog that failed
// to run, so a test of cancelling should also check the list.
bool tst_TSelMultiPlanContaForm::escolher(std::optional<QList<int>> &anIds,
                                          const std::function<void(QWidget *, TArvoreMarcavel *)> &drive,
                                          const char *botaoFinal)
{
    bool ok = false;
    const bool rodou = DriveModal([&] { ok = fx.aux->SelMultiPlanConta(anIds, 300, 200, true); },
                                  [&](QWidget *dlg) {
                                      drive(dlg, Find<TArvoreMarcavel>(dlg, "tvPlanConta"));
                                      auto *b = Find<QAbstractButton>(dlg, QString::fromLatin1(botaoFinal));
                                      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
                                  });
    return rodou && ok;
}

void tst_TSelMultiPlanContaForm::semListaTudoMarcado()
{
    std::optional<QList<int>> ids;
    QVERIFY(escolher(ids, [](QWidget *dlg, TArvoreMarcavel *t) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Escolher Conta"));
        // With true as its last argument, the picker is centred on x = 300 and its top sits at y =
        // 200. centrosDeCusto passes false and gets the point itself as the top left corner.
        QCOMPARE(dlg->pos(), QPoint(300 - dlg->width() / 2, 200));
        QVERIFY(!no(t, "Antigo") && !no(t, "Resto"));
        QCOMPARE(NodeCheckState(no(t, "Luz")), int(csMarcado));
    }));
    // Tree order: each node before its children, items by type and name at each level (the
    // data file orders names by their bytes, so "Água" comes after "Luz").
    QCOMPARE(ids, (QList<int>{1, 103, 2, 100, 101, 102}));
}

void tst_TSelMultiPlanContaForm::listaVaziaNadaMarcado()
{
    std::optional<QList<int>> ids = QList<int>{};
    QVERIFY(escolher(ids, [](QWidget *, TArvoreMarcavel *t) {
        QCOMPARE(NodeCheckState(no(t, "Despesa")), int(csDesmarcado));
        QCOMPARE(NodeCheckState(no(t, "Luz")), int(csDesmarcado));
    }));
    // The list must come back present but empty. Without a value it would mean "no list", and the
    // next opening would tick everything.
    QVERIFY(ids.has_value());
    QVERIFY(ids->isEmpty());
}

void tst_TSelMultiPlanContaForm::marcarFolhaMarcaOsPais()
{
    // Loading 103 does not tick its parent 1, so 1 is missing from the result. Parents are ticked
    // by a click: Luz brings in 100 and 2, and both stay after Luz is unticked, which gives 103,
    // 2, 100.
    std::optional<QList<int>> ids = QList<int>{103};
    QVERIFY(escolher(ids, [](QWidget *, TArvoreMarcavel *t) {
        clicarIcone(t, no(t, "Luz"));
        QCOMPARE(NodeCheckState(no(t, "Casa")), int(csMarcado));
        QCOMPARE(NodeCheckState(no(t, "Despesa")), int(csMarcado));
        QCOMPARE(NodeCheckState(no(t, "Água")), int(csDesmarcado));
        // Unticking the leaf leaves its parents ticked.
        clicarIcone(t, no(t, "Luz"));
        // A click on the text is no toggle.
        const QRect texto = t->visualItemRect(no(t, "Água"));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(texto.right() - 3, texto.center().y()));
    }));
    QCOMPARE(ids, (QList<int>{103, 2, 100}));
}

void tst_TSelMultiPlanContaForm::desmarcarPaiDesmarcaSubarvore()
{
    // Starts with all six ticked. Unticking Casa removes 100 and its children 101 and 102, while
    // its own parent 2 stays ticked.
    std::optional<QList<int>> ids;
    QVERIFY(escolher(ids, [](QWidget *, TArvoreMarcavel *t) { clicarIcone(t, no(t, "Casa")); }));
    QCOMPARE(ids, (QList<int>{1, 103, 2}));
}

void tst_TSelMultiPlanContaForm::cancelarPreservaALista()
{
    std::optional<QList<int>> ids = QList<int>{103};
    // The tick on Luz is made before the cancel, so an unchanged list shows that the picker does
    // not write to it while the user is still choosing.
    QVERIFY(!escolher(ids, [](QWidget *, TArvoreMarcavel *t) { clicarIcone(t, no(t, "Luz")); }, "btCancelar"));
    QCOMPARE(ids, (QList<int>{103}));
    // Esc answers cancel too.
    bool ok = true;
    // ok starts as true so that the false checked below has to come from the call itself.
    QVERIFY(DriveModal([&] { ok = fx.aux->SelMultiPlanConta(ids, 0, 0, false); },
                       [](QWidget *dlg) { QTest::keyClick(dlg, Qt::Key_Escape); }));
    QVERIFY(!ok);
    QCOMPARE(ids, (QList<int>{103}));
}

void tst_TSelMultiPlanContaForm::marcarEDesmarcarTodos()
{
    std::optional<QList<int>> ids = QList<int>{103};
    QVERIFY(escolher(ids, [](QWidget *dlg, TArvoreMarcavel *) { Find<QToolButton>(dlg, "btSelAll")->click(); }));
    // Six are the two roots plus Casa, Luz, Água and Salário; the hidden Antigo and Resto are not
    // counted. The second call starts from this full list, so unticking all has something to
    // remove.
    QCOMPARE(ids->size(), 6);
    QVERIFY(escolher(ids, [](QWidget *dlg, TArvoreMarcavel *) {
        QCOMPARE(Find<QToolButton>(dlg, "btUnselAll")->toolTip(), QStringLiteral("Desmarcar Todos"));
        Find<QToolButton>(dlg, "btUnselAll")->click();
    }));
    QVERIFY(ids->isEmpty());
}

void tst_TSelMultiPlanContaForm::arvoreFixaEDesenho()
{
    std::optional<QList<int>> ids;
    QVERIFY(escolher(ids, [](QWidget *, TArvoreMarcavel *t) {
        QTreeWidgetItem *casa = no(t, "Casa");
        QVERIFY(casa->isExpanded());
        const QRect r = t->visualItemRect(casa);
        // A double click would normally collapse a Qt tree node; here the node must stay open. The
        // point lies near the right end of the text, away from the state icon, so no tick changes
        // and all six ids remain.
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 3, r.center().y()));
        QVERIFY(casa->isExpanded());
        QVERIFY(!(casa->flags() & Qt::ItemIsEditable));
        // The colour follows the item's type: red for Casa, created with type 1, and blue for
        // Salário, created with type 0.
        QCOMPARE(casa->foreground(0).color(), QColor(185, 0, 0));
        QCOMPARE(no(t, "Salário")->foreground(0).color(), QColor(0, 128, 192));
        // Casa has children and is drawn in the heavier font; Luz is a leaf and is not.
        QCOMPARE(casa->font(0).family(), QStringLiteral("Segoe UI Semibold"));
        QVERIFY(no(t, "Luz")->font(0).family() != QStringLiteral("Segoe UI Semibold"));
    }));
    QCOMPARE(ids->size(), 6);
}

void tst_TSelMultiPlanContaForm::centrosDeCusto()
{
    fx.ccusto(500, QStringLiteral("Obra"), 0);
    fx.ccusto(501, QStringLiteral("Material"), 500);
    fx.ccusto(502, QStringLiteral("Loja"), 0);
    fx.ccusto(503, QStringLiteral("Velho"), 0, 1);
    // Material is ticked from the list while its parent Obra stays unticked, so 500 is not in the
    // result. Loja is added by the click and comes first, since the order is that of the tree and
    // not of ticking: 502, then 501.
    std::optional<QList<int>> ids = QList<int>{501};
    bool ok = false;
    QVERIFY(DriveModal([&] { ok = fx.aux->SelMultiCCusto(ids, 10, 20, false); }, [](QWidget *dlg) {
        auto *t = Find<TArvoreMarcavel>(dlg, "tvCCusto");
        QCOMPARE(dlg->pos(), QPoint(10, 20));
        QVERIFY(!no(t, "Velho"));
        QCOMPARE(NodeCheckState(no(t, "Material")), int(csMarcado));
        QCOMPARE(NodeCheckState(no(t, "Obra")), int(csDesmarcado));
        clicarIcone(t, no(t, "Loja"));
        auto *b = Find<QAbstractButton>(dlg, "btConfirmar");
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }));
    // DriveModal's result does not tell how the dialog was closed, so the picker's own answer is
    // checked as well.
    QVERIFY(ok);
    QCOMPARE(ids, (QList<int>{502, 501}));
}

QTEST_MAIN(tst_TSelMultiPlanContaForm)
#include "tst_TSelMultiPlanContaForm.moc"
