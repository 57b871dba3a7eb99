// The categories module through a real data file: the chart of accounts and cost centres
// (editors driven offscreen, finders, reference checks of the deletes), the catalogues
// guarded while in use, the frequency cache and editor, and the quote of a currency.
#include "CategoriasFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "accounts/TCentroDeCusto.h"
#include "accounts/ui/TCotacaoForm.h"
#include "accounts/TFrequencia.h"
#include "accounts/TPlanoDeConta.h"
#include "app/TConfigData.h"
#include "data/Abort.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

// The tests share one pattern: raw SQL through the fixture prepares the rows, the categories
// module does the work, and the result is read back by separate queries as well as from the
// module's own datasets and name cache. Editors run modally, so they are driven from a lambda, and
// the answers to message boxes are queued before the call that raises them.
class tst_TCategoriaData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buscaOuCadastraPlanConta();
    void buscaOuCadastraCCusto();
    void adicaoSemDialogoEObjetosComAncestrais();
    void adicionarPeloEditor();
    void editarPeloEditor();
    void editorRecusaSubcategoriaInvalida();
    void centroDeCustoPeloEditor();
    void excluirPlanConta_data();
    void excluirPlanConta();
    void excluirNaoConfirmadoNaoMudaNada();
    void excluirCCusto_data();
    void excluirCCusto();
    void catalogoProtegidoEmUso_data();
    void catalogoProtegidoEmUso();
    void cotacaoZeroRecusadaNoCatalogo();
    void cacheDeFrequencias();
    void frequenciaPorNome_data();
    void frequenciaPorNome();
    void frequenciaPeloEditor();
    void categoriaDeClienteETipoDeConta();
    void confirmarCotacao();
    void cotacaoDeMoedaInexistente();

private:
    static void digitar(QWidget *dlg, const QString &edit, const QString &texto);
    static void clicar(QWidget *dlg, const QString &botao);
    int idDe(const QString &nome);

    CategoriasFixture fx;
};

void tst_TCategoriaData::init()
{
    if (!fx.open())
        QSKIP("the template data file is not built");
    // The fixed ids (100, 500 and so on) and the absolute counts below rely on this clean start.
    // What remains of the chart is its two roots, 1 for income and 2 for expense; there are no
    // cost centres, which is why buscaOuCadastraCCusto can expect exactly 2 after its first two.
    fx.semItensDoModelo();
}

void tst_TCategoriaData::cleanup()
{
    fx.close();
}

// Replaces the content of an edit, since everything is selected first. No Tab is sent, so the
// focus is not moved on from here; the control used next, often the Save button, has to find the
// typed text already in place.
void tst_TCategoriaData::digitar(QWidget *dlg, const QString &edit, const QString &texto)
{
    QLineEdit *e = Find<QLineEdit>(dlg, edit);
    e->selectAll();
    // Key by key, accented letters included, as a person types.
    for (const QChar ch : texto)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void tst_TCategoriaData::clicar(QWidget *dlg, const QString &botao)
{
    // Near the left edge: a radio button reacts on its circle and caption only.
    QAbstractButton *b = Find<QAbstractButton>(dlg, botao);
    // Six pixels from the left, at half the height, which also falls inside an ordinary button or
    // Save button.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

int tst_TCategoriaData::idDe(const QString &nome)
{
    // Gives 0 when no row has the name, as a null value converts to 0. The name goes into the SQL
    // as it is, so it must hold no apostrophe, and it should be unique in the chart, because just
    // one row is read.
    return fx.committed(QStringLiteral("select ID from PLAN_CONTA where PLANCONTA = '%1'").arg(nome)).toInt();
}

// ---- finders -------------------------------------------------------------------------------

void tst_TCategoriaData::buscaOuCadastraPlanConta()
{
    TCategoriaData &d = *fx.data;
    // Counted relative to the start because the chart is never empty: its roots are already there.
    const int antes = fx.count("PLAN_CONTA");
    // Type 1 is expense. The path has two parts and neither exists, so two rows are made: Moradia
    // under root 2, then Aluguel under Moradia. The id returned is that of the last part.
    const int aluguel = d.PContaBuscaOuCadastra(QStringLiteral("Moradia:Aluguel"), 1);
    QCOMPARE(fx.count("PLAN_CONTA"), antes + 2);
    const int moradia = idDe(QStringLiteral("Moradia"));
    QCOMPARE(fx.committed(QStringLiteral("select PLANCONTA_ID from PLAN_CONTA where ID = %1").arg(moradia)).toInt(), 2);
    QCOMPARE(fx.committed(QStringLiteral("select PLANCONTA_ID from PLAN_CONTA where ID = %1").arg(aluguel)).toInt(), moradia);
    // The three columns are joined into one text: TIPO 1, ROOT 2 and INATIVO 0 give "120".
    QCOMPARE(fx.committed(QStringLiteral("select TIPO || ROOT || INATIVO from PLAN_CONTA where ID = %1").arg(aluguel)).toString(),
             QStringLiteral("120"));
    QCOMPARE(fx.aux->GetPlanContaStr(aluguel), QStringLiteral("Moradia:Aluguel"));
    // The finder opened the query for its own use and must leave it as it was, here closed; the
    // end of the test covers the opposite case.
    QVERIFY(!d.qrPlanConta.active());

    // Found again without creating anything; the last part is looked up in the whole chart.
    QCOMPARE(d.PContaBuscaOuCadastra(QStringLiteral("Moradia:Aluguel"), 1), aluguel);
    // "Outro" does not exist and is not created either, because Aluguel is found first; the count
    // in the next check stays at two new rows.
    QCOMPARE(d.PContaBuscaOuCadastra(QStringLiteral("Outro:Aluguel"), 1), aluguel);
    QCOMPARE(fx.count("PLAN_CONTA"), antes + 2);

    // The type is part of the match, and so is the letter case.
    const int receita = d.PContaBuscaOuCadastra(QStringLiteral("Aluguel"), 0);
    // Type 0 is income, so the expense item of the same name does not match, and a new one is made
    // under root 1. The lower-case name then adds a fourth row.
    QVERIFY(receita != aluguel);
    QCOMPARE(fx.committed(QStringLiteral("select PLANCONTA_ID from PLAN_CONTA where ID = %1").arg(receita)).toInt(), 1);
    const int minusculo = d.PContaBuscaOuCadastra(QStringLiteral("aluguel"), 1);
    QVERIFY(minusculo != aluguel && minusculo != receita);
    QCOMPARE(fx.count("PLAN_CONTA"), antes + 4);

    // An empty path creates nothing and is answered with -1.
    QCOMPARE(d.PContaBuscaOuCadastra(QString(), 1), -1);

    // A screen's open query stays open.
    d.qrPlanConta.open();
    // Moradia exists and only Luz is added, this time while the query is open as a screen would
    // have it.
    d.PContaBuscaOuCadastra(QStringLiteral("Moradia:Luz"), 1);
    QVERIFY(d.qrPlanConta.active());
}

void tst_TCategoriaData::buscaOuCadastraCCusto()
{
    TCategoriaData &d = *fx.data;
    // A parent of 0 makes a centre at the top level.
    fx.ccusto(500, QStringLiteral("Obra"), 0);
    // Obra exists already, so only Material is inserted, under 500, and the table holds 2 rows.
    const int material = d.CCustoBuscaOuCadastra(QStringLiteral("Obra:Material"));
    QCOMPARE(fx.committed(QStringLiteral("select CCUSTO_ID from CENTRO_CUSTO where ID = %1").arg(material)).toInt(), 500);
    QCOMPARE(fx.count("CENTRO_CUSTO"), 2);
    QCOMPARE(d.CCustoBuscaOuCadastra(QStringLiteral("Obra:Material")), material);
    QCOMPARE(fx.aux->GetCCustoStr(material), QStringLiteral("Obra:Material"));
    const int nova = d.CCustoBuscaOuCadastra(QStringLiteral("Loja"));
    // Cost centres have no root item: one at the top has a null parent, unlike a chart item, which
    // hangs from 1 or 2.
    QVERIFY(fx.committed(QStringLiteral("select CCUSTO_ID from CENTRO_CUSTO where ID = %1").arg(nova)).isNull());
    // Letter case counts here too. Whichever call runs first creates "obra" beside "Obra" and the
    // other finds it, so both ids agree and the count goes from 3 to 4, not to 5.
    QCOMPARE(d.CCustoBuscaOuCadastra(QStringLiteral("obra")), d.CCustoBuscaOuCadastra(QStringLiteral("obra")));
    QCOMPARE(fx.count("CENTRO_CUSTO"), 4);
    QCOMPARE(d.CCustoBuscaOuCadastra(QString()), -1);
    QVERIFY(!d.qrCCusto.active());
}

void tst_TCategoriaData::adicaoSemDialogoEObjetosComAncestrais()
{
    TCategoriaData &d = *fx.data;
    int casa = 0, luz = 0;
    // The new id comes back through the first argument; the numbers after the name are type,
    // parent and root. Casa hangs directly from the expense root, and Luz needs the id just
    // obtained for it.
    QVERIFY(d.FastAddPlanConta(casa, QStringLiteral("Casa"), 1, 2, 2));
    QVERIFY(d.FastAddPlanConta(luz, QStringLiteral("Luz"), 1, casa, 2));
    QVERIFY(casa > 0 && luz > casa);
    QVERIFY(!d.qrPlanConta.active());
    QCOMPARE(fx.count("PLAN_CONTA", QStringLiteral("ID = %1 and PLANCONTA_ID = %2 and ROOT = 2 and INATIVO = 0").arg(luz).arg(casa)), 1);
    QCOMPARE(fx.aux->GetPlanContaStr(luz), QStringLiteral("Casa:Luz"));

    auto obj = d.FindPlanConta(luz);
    QVERIFY(obj);
    // The object's full name starts at the root, while the name cache checked above leaves the
    // root out: "Despesa:Casa:Luz" against "Casa:Luz".
    QCOMPARE(obj->NomeCompleto(), QStringLiteral("Despesa:Casa:Luz"));
    QCOMPARE(obj->Tipo(), pctDespesa);
    QCOMPARE(obj->State(), esUnchanged);
    // The object brings its whole chain of parents with it: Luz, Casa, the root, and then null,
    // which is what ends a walk upwards.
    QCOMPARE(obj->Pai()->ID(), casa);
    QCOMPARE(obj->Pai()->Pai()->ID(), 2);
    QCOMPARE(obj->Pai()->Pai()->Pai(), nullptr);
    QVERIFY(!d.FindPlanConta(987654));

    // A parent chain that loops ends where it loops.
    fx.exec(QStringLiteral("update PLAN_CONTA set PLANCONTA_ID = %1 where ID = %2").arg(luz).arg(casa));
    QCOMPARE(d.FindPlanConta(luz)->NomeCompleto(), QStringLiteral("Casa:Luz"));

    fx.ccusto(600, QStringLiteral("Obra"), 0);
    fx.ccusto(601, QStringLiteral("Material"), 600);
    auto cc = d.FindCCusto(601);
    QCOMPARE(cc->NomeCompleto(), QStringLiteral("Obra:Material"));
    // Unlike a chart item, which is esUnchanged after the same kind of lookup, a cost centre is
    // returned as esNew. Code that decides by State() must not treat the two alike.
    QCOMPARE(cc->State(), esNew);
    QVERIFY(!d.FindCCusto(987654));

    QCOMPARE(d.GetRootReceita(), 1);
    QCOMPARE(d.GetRootDespesa(), 2);
}

// ---- editors ---------------------------------------------------------------------------------

void tst_TCategoriaData::adicionarPeloEditor()
{
    TCategoriaData &d = *fx.data;
    // The editor works on the same query a screen shows, so it is open beforehand. That is also
    // why the end of the test looks at its state and pending updates.
    d.qrPlanConta.open();
    bool salvo = false;
    // -1 means no parent: the dialog opens as a top-level income item, with the choice of parent
    // disabled.
    QVERIFY(DriveModal([&] { salvo = d.AdicionarPlanConta(-1); }, [](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Categoria"));
        QVERIFY(Find<QRadioButton>(dlg, "rbReceita")->isChecked());
        QVERIFY(!Find<TkxDBExtLookupComboBox>(dlg, "lkpPlanContaPai")->isEnabled());
        digitar(dlg, "edtPlanConta", QStringLiteral("Lazer"));
        // Choosing expense decides three columns at once: TIPO 1, ROOT 2 and, for an item at the
        // top, PLANCONTA_ID 2.
        clicar(dlg, "rbDespesa");
        clicar(dlg, "btnSalvar");
    }));
    QVERIFY(salvo);
    const int lazer = idDe(QStringLiteral("Lazer"));
    QCOMPARE(fx.count("PLAN_CONTA", QStringLiteral("ID = %1 and TIPO = 1 and ROOT = 2 and PLANCONTA_ID = 2 and INATIVO = 0 "
                                                   "and CRIADO is not null and ATUALIZADO is not null").arg(lazer)),
             1);
    QCOMPARE(fx.aux->GetPlanContaStr(lazer), QStringLiteral("Lazer"));

    // Under a parent: the sub-item option comes chosen and the item takes the parent's type.
    QVERIFY(DriveModal([&] { salvo = d.AdicionarPlanConta(lazer); }, [](QWidget *dlg) {
        // Neither the type nor the parent is touched in this dialog; TIPO 1 in the saved row can
        // only come from Lazer.
        QVERIFY(Find<QRadioButton>(dlg, "rbSubCategoria")->isChecked());
        QVERIFY(Find<TkxDBExtLookupComboBox>(dlg, "lkpPlanContaPai")->isEnabled());
        QCOMPARE(Find<TkxDBExtLookupComboBox>(dlg, "lkpPlanContaPai")->OverlayEdit()->text(),
                 QStringLiteral("Despesa:Lazer"));
        digitar(dlg, "edtPlanConta", QStringLiteral("Cinema"));
        clicar(dlg, "btnSalvar");
    }));
    QVERIFY(salvo);
    const int cinema = idDe(QStringLiteral("Cinema"));
    QCOMPARE(fx.count("PLAN_CONTA", QStringLiteral("ID = %1 and TIPO = 1 and PLANCONTA_ID = %2").arg(cinema).arg(lazer)), 1);
    // The cache already knows the new item, so saving has to refresh it along with the table.
    QCOMPARE(fx.aux->GetPlanContaStr(cinema), QStringLiteral("Lazer:Cinema"));

    // Cancelled: nothing written, nothing left pending.
    const int antes = fx.count("PLAN_CONTA");
    QVERIFY(DriveModal([&] { salvo = d.AdicionarPlanConta(-1); }, [](QWidget *dlg) {
        digitar(dlg, "edtPlanConta", QStringLiteral("Nada"));
        clicar(dlg, "btnCancelar");
    }));
    QVERIFY(!salvo);
    QCOMPARE(fx.count("PLAN_CONTA"), antes);
    // The query is shared with the screen and caches its updates. A record left in insert state,
    // or an update left pending, would be written by the next apply, long after the user had
    // cancelled.
    QVERIFY(!d.qrPlanConta.updatesPending());
    QCOMPARE(d.qrPlanConta.state(), dsBrowse);
}

void tst_TCategoriaData::editarPeloEditor()
{
    TCategoriaData &d = *fx.data;
    fx.item(100, QStringLiteral("Casa"), 1, 2);
    fx.item(101, QStringLiteral("Luz"), 1, 100);
    fx.item(102, QStringLiteral("Salário"), 0, 1);
    d.qrPlanConta.open();
    // The record to be edited is made the current one before the editor is called, as it would be
    // on a screen where the user picked it.
    QVERIFY(d.qrPlanConta.locate("ID", 101));

    // Moved under an income item: it takes the income type when the dialog closes.
    bool salvo = false;
    QVERIFY(DriveModal([&] { salvo = d.EditarPlanConta(101); }, [](QWidget *dlg) {
        QVERIFY(Find<QRadioButton>(dlg, "rbSubCategoria")->isChecked());
        QCOMPARE(Find<QLineEdit>(dlg, "edtPlanConta")->text(), QStringLiteral("Luz"));
        // 102 is Salário, an income item. No type is chosen in the dialog, yet the row goes from
        // TIPO 1 to TIPO 0, because a subcategory has the type of its parent.
        Find<TkxDBExtLookupComboBox>(dlg, "lkpPlanContaPai")->SetEditValue(102);
        digitar(dlg, "edtPlanConta", QStringLiteral("Bônus"));
        Find<QCheckBox>(dlg, "chkInativo")->setChecked(true);
        clicar(dlg, "btnSalvar");
    }));
    QVERIFY(salvo);
    QCOMPARE(fx.count("PLAN_CONTA", QStringLiteral("ID = 101 and TIPO = 0 and PLANCONTA_ID = 102 and INATIVO = 1 "
                                                   "and PLANCONTA = 'Bônus'")),
             1);
    // The path is rebuilt from both changes, the new parent and the new name.
    QCOMPARE(fx.aux->GetPlanContaStr(101), QStringLiteral("Salário:Bônus"));

    // A cancelled edit changes nothing and leaves nothing for a later apply.
    QVERIFY(d.qrPlanConta.locate("ID", 100));
    QVERIFY(DriveModal([&] { salvo = d.EditarPlanConta(100); }, [](QWidget *dlg) {
        digitar(dlg, "edtPlanConta", QStringLiteral("Lar"));
        // The change of type is thrown away together with the name, so the last check looks for
        // TIPO 1 as well.
        clicar(dlg, "rbReceita");
        clicar(dlg, "btnCancelar");
    }));
    QVERIFY(!salvo);
    QVERIFY(!d.qrPlanConta.updatesPending());
    // The value in memory has to be back to the old one too, not only the row in the file, or the
    // screen would go on showing "Lar".
    QCOMPARE(d.qrPlanConta.fieldByName("PLANCONTA").asString(), QStringLiteral("Casa"));
    QCOMPARE(fx.count("PLAN_CONTA", QStringLiteral("ID = 100 and PLANCONTA = 'Casa' and TIPO = 1")), 1);
}

void tst_TCategoriaData::editorRecusaSubcategoriaInvalida()
{
    TCategoriaData &d = *fx.data;
    fx.item(100, QStringLiteral("Casa"), 1, 2);
    d.qrPlanConta.open();
    QVERIFY(d.qrPlanConta.locate("ID", 100));
    KitTestResponder user;
    // Queued in the order in which the editor is expected to refuse: first the item as its own
    // parent, then no parent at all.
    user.Ok(QStringLiteral("É preciso informar uma subcategoria diferente"));
    user.Ok(QStringLiteral("É preciso informar uma subcategoria."));
    // Starts as true so that the check for false at the end cannot pass on the initial value.
    bool salvo = true;
    QVERIFY(DriveModal([&] { salvo = d.EditarPlanConta(100); }, [](QWidget *dlg) {
        auto *lkp = Find<TkxDBExtLookupComboBox>(dlg, "lkpPlanContaPai");
        // 100 is the item being edited. Accepting it would close the parent chain on itself.
        lkp->SetEditValue(100);
        clicar(dlg, "btnSalvar");
        // Runs whatever the click left in the event queue, a close included, so the visibility
        // check afterwards looks at the outcome and not at a dialog about to go.
        QCoreApplication::processEvents();
        QVERIFY(dlg->isVisible());
        lkp->SetEditValue(QVariant());
        clicar(dlg, "btnSalvar");
        QCoreApplication::processEvents();
        QVERIFY(dlg->isVisible());
        clicar(dlg, "btnCancelar");
    }));
    QVERIFY(!salvo);
    QCOMPARE(user.Requests().size(), 2);
    // The two refused attempts and the cancel leave the item under the expense root.
    QCOMPARE(fx.count("PLAN_CONTA", QStringLiteral("ID = 100 and PLANCONTA_ID = 2")), 1);
}

void tst_TCategoriaData::centroDeCustoPeloEditor()
{
    TCategoriaData &d = *fx.data;
    fx.ccusto(500, QStringLiteral("Obra"), 0);
    d.qrCCusto.open();
    bool salvo = false;
    // The argument is the parent: the dialog opens with Obra already chosen, and only the name is
    // missing.
    QVERIFY(DriveModal([&] { salvo = d.AdicionarCCustos(500); }, [](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Centro de Custos"));
        QCOMPARE(Find<TkxDBExtLookupComboBox>(dlg, "lkpCCustoPai")->OverlayEdit()->text(), QStringLiteral("Obra"));
        digitar(dlg, "edtCCusto", QStringLiteral("Material"));
        clicar(dlg, "btnSalvar");
    }));
    QVERIFY(salvo);
    const int material = fx.committed("select ID from CENTRO_CUSTO where CCUSTO = 'Material'").toInt();
    QCOMPARE(fx.count("CENTRO_CUSTO", QStringLiteral("ID = %1 and CCUSTO_ID = 500 and INATIVO = 0").arg(material)), 1);
    QCOMPARE(fx.aux->GetCCustoStr(material), QStringLiteral("Obra:Material"));

    QVERIFY(d.qrCCusto.locate("ID", 500));
    QVERIFY(DriveModal([&] { salvo = d.EditarCCustos(500); }, [](QWidget *dlg) {
        digitar(dlg, "edtCCusto", QStringLiteral("Reforma"));
        clicar(dlg, "btnCancelar");
    }));
    QVERIFY(!salvo);
    // The same edit is first cancelled and then saved. If the cancelled one left something
    // pending, the second run would start from a changed record.
    QVERIFY(!d.qrCCusto.updatesPending());
    QVERIFY(DriveModal([&] { salvo = d.EditarCCustos(500); }, [](QWidget *dlg) {
        digitar(dlg, "edtCCusto", QStringLiteral("Reforma"));
        Find<QCheckBox>(dlg, "chkInativo")->setChecked(true);
        clicar(dlg, "btnSalvar");
    }));
    QVERIFY(salvo);
    QCOMPARE(fx.count("CENTRO_CUSTO", "ID = 500 and CCUSTO = 'Reforma' and INATIVO = 1"), 1);
    // Only the parent was renamed, but the path of the child has to change with it, so the cache
    // must refresh the items below the edited one too.
    QCOMPARE(fx.aux->GetCCustoStr(material), QStringLiteral("Reforma:Material"));
}

// ---- deletes of chart items and cost centres --------------------------------------------------

namespace {
// Statement templates for the delete tests. The arguments are the chart item and the cost centre,
// as text: an id or the bare word null. The row gets ID 900, which the split below refers to, so
// this one must be inserted first.
const QString Lanc = QStringLiteral(
    "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, PLANCONTA_ID, CCUSTO_ID, DATA, VALOR) "
    "values (900, 1, 1, 0, 0, %1, %2, '2024-01-05', 10)");
const QString LancDiv = QStringLiteral(
    "insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, CCUSTO_ID, VALOR) values (901, 900, %1, %2, 4)");
// Arguments: ID, STATUS, chart item and cost centre. Status 0 is an open schedule, which blocks
// the delete of a chart item; 1 and 2 do not block it. The split below hangs from ID 902 and the
// history from 903, so those ids must be inserted before them.
const QString Prog = QStringLiteral(
    "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, PLANCONTA_ID, CCUSTO_ID, VENCIMENTO, VALOR, BAIXA_AUTOMATICA, "
    "CONGELAR_BAIXA_AUTO) values (%1, 1, %2, 1, %3, %4, '2024-02-01', 50, 0, 0)");
const QString ProgDiv = QStringLiteral(
    "insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, PLANCONTA_ID, CCUSTO_ID, VALOR) values (904, 902, %1, %2, 5)");
const QString Hist = QStringLiteral(
    "insert into HISTORICO_PROG (ID, PROGRAMACAO_ID, PLANCONTA_ID, CCUSTO_ID, VALOR_PAGO) values (907, 903, %1, %2, 50)");
// The budget refers to a cost centre directly, but to a chart item only through PLAN_ORC_PCONTA,
// which points at ID 905. Hence one statement in the cost centre test and two here.
const QString Orcamento = QStringLiteral(
    "insert into PLAN_ORCAMENTO (ID, NOME, INATIVO, CCUSTO_ID) values (905, 'Casa', 0, %1)");
const QString OrcPConta = QStringLiteral(
    "insert into PLAN_ORC_PCONTA (ID, PLAN_ORC_ID, PLAN_CONTA_ID) values (906, 905, %1)");
} // namespace

void tst_TCategoriaData::excluirPlanConta_data()
{
    // Item 100 "Luz" under the expense root; each row adds what uses it.
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("recusa");  // the message's ending; empty when deleted
    const QString n = QStringLiteral("null");
    QTest::addRow("lançamento") << QStringList{Lanc.arg("100", n)}
                                << ". Ele está sendo utilizado em algum Lançamento.";
    // The entry itself has no category; only its split does. That way the check on splits has to
    // find the use, and the message says so.
    QTest::addRow("rateio de lançamento") << QStringList{Lanc.arg(n, n), LancDiv.arg("100", n)}
                                          << ". Ele está sendo utilizado em algum Lançamento com Rateio.";
    // A settled schedule, 903, stands beside the open one. The delete must be refused with both
    // still pointing at the item, which shows that settled schedules are not cleared before the
    // open ones have been checked.
    QTest::addRow("agendamento aberto") << QStringList{Prog.arg("902", "0", "100", n), Prog.arg("903", "1", "100", n)}
                                        << ". Ele está sendo utilizado em algum Agendamento.";
    QTest::addRow("rateio de agendamento") << QStringList{Prog.arg("902", "0", n, n), ProgDiv.arg("100", n)}
                                           << ". Ele está sendo utilizado em algum Agendamento com Rateio.";
    QTest::addRow("favorecido") << QStringList{"update CLIENTE set PLANCONTA_ID = 100 where ID = 1"}
                                << ". Ele está sendo utilizado em algum Favorecido.";
    QTest::addRow("orçamento") << QStringList{Orcamento.arg(n), OrcPConta.arg("100")}
                               << ". Ele está sendo utilizado em algum Orçamento.";
    QTest::addRow("subcategoria") << QStringList{"insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) "
                                                 "values (101, 'Conta de luz', 1, 2, 100, 0)"}
                                  << ". Ele possui alguma Subcategoria.";
    // Statuses 1 and 2 and a history row do not keep the item: it is deleted after a confirmation,
    // and they lose the reference.
    QTest::addRow("só agendamento quitado e histórico")
        << QStringList{Prog.arg("903", "1", "100", n), Prog.arg("908", "2", "100", n), Hist.arg("100", n)} << QString();
    QTest::addRow("sem uso") << QStringList{} << QString();
}

void tst_TCategoriaData::excluirPlanConta()
{
    QFETCH(QStringList, preparo);
    QFETCH(QString, recusa);
    TCategoriaData &d = *fx.data;
    fx.item(100, QStringLiteral("Luz"), 1, 2);
    for (const QString &sql : preparo)
        fx.exec(sql);
    // Puts the item's name in the cache before the delete, so that the empty text expected
    // afterwards shows it was dropped, not that it had never been loaded.
    fx.aux->UpdatePlanContaCache(100);
    // Taken before the delete, for both outcomes: on a refusal the references must be the same,
    // and on a delete the schedules must still exist without them.
    const int usosAgendamento = fx.count("PROGRAMACAO", "PLANCONTA_ID = 100");
    const int usosHistorico = fx.count("HISTORICO_PROG", "PLANCONTA_ID = 100");
    d.qrPlanConta.open();
    QVERIFY(d.qrPlanConta.locate("ID", 100));

    KitTestResponder user;
    // A deletable item gets one question, answered Yes. An item in use gets one notice with an OK
    // and no question at all, which the count of one request confirms.
    if (recusa.isEmpty())
        user.Yes(QStringLiteral("Tem certeza de que quer apagar a Categoria \"Luz\"?"));
    else
        user.Ok(QStringLiteral("Não é possível excluir \"Luz\"") + recusa);
    const bool excluido = d.ExcluirPlanConta(100);
    QCOMPARE(user.Requests().size(), 1);
    // The whole text is compared here, because an answer may be queued with just a part of the
    // message, as other tests do.
    QCOMPARE(user.Last().text, recusa.isEmpty() ? QStringLiteral("Tem certeza de que quer apagar a Categoria \"Luz\"?")
                                                 : QStringLiteral("Não é possível excluir \"Luz\"") + recusa);
    QCOMPARE(excluido, recusa.isEmpty());
    QCOMPARE(fx.count("PLAN_CONTA", "ID = 100"), excluido ? 0 : 1);
    QVERIFY(!d.qrPlanConta.updatesPending());
    if (excluido) {
        // Closed schedules and the history forget the item.
        QCOMPARE(fx.count("PROGRAMACAO", "PLANCONTA_ID = 100"), 0);
        QCOMPARE(fx.count("HISTORICO_PROG", "PLANCONTA_ID = 100"), 0);
        // The rows themselves stay. With schedules 903 and 908 the count was 2 before; now no
        // schedule refers to item 100, but both ids are still there.
        QCOMPARE(fx.count("PROGRAMACAO", "ID in (903, 908)"), usosAgendamento);
        QCOMPARE(fx.aux->GetPlanContaStr(100), QString());
        // The open query has lost the record too, without being reopened by the test.
        QVERIFY(!d.qrPlanConta.locate("ID", 100));
    } else {
        // A refused delete changes nothing, settled schedules included.
        QCOMPARE(fx.count("PROGRAMACAO", "PLANCONTA_ID = 100"), usosAgendamento);
        QCOMPARE(fx.count("HISTORICO_PROG", "PLANCONTA_ID = 100"), usosHistorico);
        QCOMPARE(fx.aux->GetPlanContaStr(100), QStringLiteral("Luz"));
    }
}

void tst_TCategoriaData::excluirNaoConfirmadoNaoMudaNada()
{
    TCategoriaData &d = *fx.data;
    fx.item(100, QStringLiteral("Luz"), 1, 2);
    // A settled schedule uses the item. It does not block the delete, so the question is reached,
    // and its reference is the one at risk if clearing began before the answer.
    fx.exec(Prog.arg("903", "1", "100", "null"));
    d.qrPlanConta.open();
    QVERIFY(d.qrPlanConta.locate("ID", 100));
    KitTestResponder user;
    user.No(QStringLiteral("Tem certeza"));
    QVERIFY(!d.ExcluirPlanConta(100));
    // Nothing waits in the shared transaction for a later commit either.
    fx.conn->Transaction().commitRetaining();
    QCOMPARE(fx.count("PROGRAMACAO", "ID = 903 and PLANCONTA_ID = 100"), 1);
    QCOMPARE(fx.count("PLAN_CONTA", "ID = 100"), 1);
}

void tst_TCategoriaData::excluirCCusto_data()
{
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("recusa");
    const QString n = QStringLiteral("null");
    // The endings are compared character by character, spaces included, and differ from those for
    // chart items; a change to the texts in the module has to be repeated here.
    QTest::addRow("lançamento") << QStringList{Lanc.arg(n, "500")} << ".Ele está sendo utilizado em algum Lançamento.";
    QTest::addRow("rateio") << QStringList{Lanc.arg(n, n), LancDiv.arg(n, "500")}
                            << ". Ele está sendo utilizado em algum Lançamentos.";
    QTest::addRow("rateio de agendamento") << QStringList{Prog.arg("902", "0", n, n), ProgDiv.arg(n, "500")}
                                           << ". Ele está sendo utilizado em algum Agendamento.";
    QTest::addRow("orçamento") << QStringList{Orcamento.arg("500")} << ". Ele está sendo utilizado em algum Orçamento.";
    QTest::addRow("subcentro") << QStringList{"insert into CENTRO_CUSTO (ID, CCUSTO, CCUSTO_ID, INATIVO) values (501, 'Material', 500, 0)"}
                               << ". Ele possui algum Subcentro de Custos.";
    // Schedule 903 comes before its history row, which refers to it. Both lose the cost centre
    // when it is deleted.
    QTest::addRow("agendamento quitado") << QStringList{Prog.arg("903", "1", n, "500"), Hist.arg(n, "500")} << QString();
}

void tst_TCategoriaData::excluirCCusto()
{
    QFETCH(QStringList, preparo);
    QFETCH(QString, recusa);
    TCategoriaData &d = *fx.data;
    // Top-level centre 500, which the rows of the data function refer to by this id.
    fx.ccusto(500, QStringLiteral("Obra"), 0);
    for (const QString &sql : preparo)
        fx.exec(sql);
    d.qrCCusto.open();
    QVERIFY(d.qrCCusto.locate("ID", 500));
    KitTestResponder user;
    // One text serves as the queued answer and as the expected message, so the two cannot drift
    // apart.
    const QString esperado = recusa.isEmpty()
        ? QStringLiteral("Tem certeza de que quer apagar o Centro de Custos \"Obra\"?")
        : QStringLiteral("Não é possível excluir \"Obra\"") + recusa;
    if (recusa.isEmpty())
        user.Yes(esperado);
    else
        user.Ok(esperado);
    const bool excluido = d.ExcluirCCustos(500);
    QCOMPARE(user.Last().text, esperado);
    QCOMPARE(excluido, recusa.isEmpty());
    QCOMPARE(fx.count("CENTRO_CUSTO", "ID = 500"), excluido ? 0 : 1);
    if (excluido) {
        QCOMPARE(fx.count("PROGRAMACAO", "CCUSTO_ID = 500"), 0);
        QCOMPARE(fx.count("HISTORICO_PROG", "CCUSTO_ID = 500"), 0);
        QCOMPARE(fx.aux->GetCCustoStr(500), QString());
    }
}

// ---- catalogues ------------------------------------------------------------------------------------

void tst_TCategoriaData::catalogoProtegidoEmUso_data()
{
    // Object name of the dataset, by which the test picks it from the module's list of catalogues.
    QTest::addColumn<QString>("catalogo");
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<int>("id");
    // The prefix "NÃO:" marks a question to be answered No, and is cut off before the text is
    // used.
    QTest::addColumn<QStringList>("mensagens");  // texts, each answered Yes (a question) or OK
    QTest::addColumn<bool>("excluido");

    const QString moeda = QStringLiteral(
        "insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (7, 'Dólar', 'US$', 5)");
    QTest::addRow("moeda padrão da configuração")
        << "qrMoeda" << QStringList{moeda, "update CONFIG set MOEDA_DEF_ID = 7"} << 7
        << QStringList{"Não é possível apagar \"Dólar\", pois está sendo utilizado em Configurações."} << false;
    // Nothing to prepare: currency 1, the Real, is already used by an account in the file.
    QTest::addRow("moeda de uma conta") << "qrMoeda" << QStringList{} << 1
                                        << QStringList{"Não é possível apagar \"Real\", pois está sendo utilizado em Contas."}
                                        << false;
    QTest::addRow("moeda sem uso") << "qrMoeda" << QStringList{moeda} << 7
                                   << QStringList{"Tem certeza de que deseja apagar \"Dólar\"?"} << true;
    QTest::addRow("cidade dos seus dados")
        << "qrCidade"
        << QStringList{"insert into CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) values (990001, 'Vila Teste', '9999999', null)",
                       "update EMPRESA set CIDADE_ID = 990001"}
        << 990001 << QStringList{"Não é possível apagar \"Vila Teste\", pois está sendo utilizado em Seus Dados."} << false;
    QTest::addRow("cidade sem uso")
        << "qrCidade"
        << QStringList{"insert into CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) values (990001, 'Vila Teste', '9999999', null)"}
        << 990001 << QStringList{"Tem certeza de que deseja apagar \"Vila Teste\"?"} << true;
    // The state is refused because of a city that points to it, so the state has to be inserted
    // before the city.
    QTest::addRow("estado com cidades")
        << "qrEstado"
        << QStringList{"insert into ESTADO (ID, SIGLA, NOME) values (990, 'ZZ', 'Zeta')",
                       "insert into CIDADE (ID, NOME, ESTADO_ID) values (990001, 'Vila Teste', 990)"}
        << 990 << QStringList{"Não é possível apagar \"Zeta\", pois está sendo utilizado em Cidades."} << false;
    // A state without cities is confirmed twice, with two different questions, and goes only after
    // both.
    QTest::addRow("estado sem cidades: duas confirmações")
        << "qrEstado" << QStringList{"insert into ESTADO (ID, SIGLA, NOME) values (990, 'ZZ', 'Zeta')"} << 990
        << QStringList{"Tem certeza de que deseja apagar \"Zeta\"?", "Tem certeza de que deseja apagar o item?"} << true;
    // The name is made of blanks only. The question then speaks of the selected item and does not
    // quote an empty name.
    QTest::addRow("cargo sem nome") << "qrCargos" << QStringList{"insert into CARGO (ID, DESCRICAO) values (77, '  ')"} << 77
                                    << QStringList{"Tem certeza de que deseja apagar o item selecionado?"} << true;
    // Collection portfolios and instructions belong to the bank and do not count as use: they are
    // deleted with it.
    QTest::addRow("banco com carteiras e instruções")
        << "qrBanco"
        << QStringList{"insert into BANCO (ID, COD_COMP, NOME) values (900, '999', 'Banco Teste')",
                       "insert into CARTEIRA_COBRANCA (ID, BANCO_ID, CODIGO, ATIVA) values (901, 900, '1', 1)",
                       "insert into INSTRUCOES_COBRANCA (ID, BANCO_ID, CODIGO, DESCRICAO) values (902, 900, '01', 'x')"}
        << 900 << QStringList{"Tem certeza de que deseja apagar \"Banco Teste\"?"} << true;
    // The portfolio is used by an account, so the failure comes only after the user has confirmed.
    // By then the instructions may already have been deleted, and everything has to be undone: the
    // bank and its instruction row are both expected to be there still.
    QTest::addRow("banco com carteira de uma conta: nada é apagado")
        << "qrBanco"
        << QStringList{"insert into BANCO (ID, COD_COMP, NOME) values (900, '999', 'Banco Teste')",
                       "insert into CARTEIRA_COBRANCA (ID, BANCO_ID, CODIGO, ATIVA) values (901, 900, '1', 1)",
                       "insert into INSTRUCOES_COBRANCA (ID, BANCO_ID, CODIGO, DESCRICAO) values (902, 900, '01', 'x')",
                       "insert into CONTA_DADOS_COB (ID, CONTA_ID, ACEITE, CARTEIRA_COB_ID) values (903, 1, 0, 901)"}
        << 900
        << QStringList{"Tem certeza de que deseja apagar \"Banco Teste\"?", "Ocorreu um erro ao tentar  apagar o banco."}
        << false;
    QTest::addRow("banco de um favorecido")
        << "qrBanco"
        << QStringList{"insert into BANCO (ID, COD_COMP, NOME) values (900, '999', 'Banco Teste')",
                       "update CLIENTE set BANCO_ID = 900 where ID = 1"}
        << 900 << QStringList{"Não é possível apagar \"Banco Teste\", pois está sendo utilizado em Favorecidos."} << false;
    // The only use is a scheduled transfer, not an ordinary schedule, yet it is reported under the
    // same heading.
    QTest::addRow("frequência de uma transferência agendada")
        << "qrFrequencia"
        << QStringList{"insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, STATUS, VENCIMENTO, VALOR, FREQUENCIA_ID, "
                       "BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO) values (950, 1, 1, 0, '2024-01-01', 1, 3, 0, 0)"}
        << 3 << QStringList{"Não é possível apagar \"Semanal\", pois está sendo utilizado em Agendamento de Contas."} << false;
    QTest::addRow("frequência sem uso") << "qrFrequencia" << QStringList{} << 10
                                        << QStringList{"Tem certeza de que deseja apagar \"A Cada 10 dias\"?"} << true;
    QTest::addRow("tipo de pagamento recusado pelo usuário")
        << "qrTipoPag" << QStringList{"insert into TIPOPAGAMENTO (ID, DESCRICAO) values (80, 'Pix')"} << 80
        << QStringList{"NÃO:Tem certeza de que deseja apagar \"Pix\"?"} << false;
}

void tst_TCategoriaData::catalogoProtegidoEmUso()
{
    QFETCH(QString, catalogo);
    QFETCH(QStringList, preparo);
    QFETCH(int, id);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, excluido);
    for (const QString &sql : preparo)
        fx.exec(sql);
    TIBQuery *q = nullptr;
    // Picks the dataset by object name. A misspelt name in the data leaves the pointer null, and
    // the check after the loop stops the test before it is used.
    for (TIBQuery *c : fx.data->Catalogos())
        if (c->objectName() == catalogo)
            q = c;
    QVERIFY(q);
    q->open();
    QVERIFY(q->locate("ID", id));
    // Takes the table name from the dataset's own SQL: the first word after " from ". "select *
    // from MOEDA order by NOME" would give MOEDA. The search is case-sensitive and needs plain
    // spaces around the word.
    const QString tabela = q->sql().section(QStringLiteral(" from "), 1).section(QLatin1Char(' '), 0, 0);

    // 1 for the banks prepared with an instruction, 0 in the other rows, where the comparison at
    // the end then holds trivially.
    const int instrucoes = fx.count("INSTRUCOES_COBRANCA", "BANCO_ID = 900");
    KitTestResponder user;
    // Answers are queued in the order of the list. Four characters, the length of "NÃO:", are
    // skipped for a refusal; questions begin with "Tem certeza", and the rest are notices with
    // just an OK.
    for (const QString &m : mensagens) {
        if (m.startsWith(QStringLiteral("NÃO:")))
            user.No(m.mid(4));
        else if (m.startsWith(QStringLiteral("Tem certeza")))
            user.Yes(m);
        else
            user.Ok(m);
    }
    QCOMPARE(fx.data->DeleteItem(q), excluido);
    // Together with the count of requests, this shows that every expected message came and no
    // other did.
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(user.Requests().size(), mensagens.size());
    QCOMPARE(fx.count(tabela, QStringLiteral("ID = %1").arg(id)), excluido ? 0 : 1);
    // The dataset has to agree with the table: the record is gone after a delete and can still be
    // found after a refusal.
    QCOMPARE(q->locate("ID", id), !excluido);
    // The bank's collection rows go with it, or stay with it.
    QCOMPARE(fx.count("INSTRUCOES_COBRANCA", "BANCO_ID = 900"), excluido ? 0 : instrucoes);
    if (excluido)
        QCOMPARE(fx.count("CARTEIRA_COBRANCA", "BANCO_ID = 900"), 0);
}

void tst_TCategoriaData::cotacaoZeroRecusadaNoCatalogo()
{
    TIBQuery &q = fx.data->qrMoeda;
    q.open();
    QVERIFY(q.locate("ID", 1));
    KitTestResponder user;
    user.Ok(QStringLiteral("O Valor da Cotação deve ser maior que 0,00."));
    q.edit();
    q.fieldByName("COTACAO").setAsFloat(0);
    // The message is shown first and then the post is stopped by EAbort, so the zero does not
    // reach the table.
    QVERIFY_THROWS_EXCEPTION(EAbort, q.post());
    QCOMPARE(user.Requests().size(), 1);
    // After the refused post the record is still being edited. It is cancelled to drop the zero
    // and to free the dataset for the append below.
    q.cancel();
    QCOMPARE(fx.committed("select COTACAO from MOEDA where ID = 1").toDouble(), 1.0);

    // A new currency gets its id and stamps from the module.
    q.append();
    q.fieldByName("NOME").setAsString(QStringLiteral("Euro"));
    q.fieldByName("COTACAO").setAsFloat(6.25);
    q.post();
    // The test sets neither ID nor CRIADO, so both were filled in on the way to the table.
    QCOMPARE(fx.count("MOEDA", "NOME = 'Euro' and COTACAO = 6.25 and ID > 1 and CRIADO is not null"), 1);
}

// ---- frequencies ---------------------------------------------------------------------------------

void tst_TCategoriaData::cacheDeFrequencias()
{
    TCategoriaData &d = *fx.data;
    // 0 and negative ids stand for no frequency chosen and are answered with the single
    // occurrence, id 1. An unknown positive id gives null instead, as the check on 4242 shows, so
    // callers have to tell the two cases apart.
    for (int id : {0, -5, 1}) {
        auto f = d.FrequenciaById(id);
        QVERIFY(f);
        QCOMPARE(f->ID(), 1);
        QCOMPARE(f->Nome(), QStringLiteral("Uma única vez"));
        QCOMPARE(f->Tipo(), tfUnica);
    }
    auto mensal = d.FrequenciaById(5);
    QCOMPARE(mensal->Tipo(), tfMensal);
    QCOMPARE(mensal->Intervalo(), 1);
    // Among the stock frequencies, 5 (monthly) is fixed, while 6 can be edited.
    QVERIFY(!mensal->Editavel());
    QVERIFY(d.FrequenciaById(6)->Editavel());
    // One month after 31 January has no day 31, so the last day of February is taken: the 29th, as
    // 2024 is a leap year.
    QCOMPARE(mensal->ProximoVencimento(QDate(2024, 1, 31)), QDate(2024, 2, 29));
    QVERIFY(!d.FrequenciaById(4242));

    // A row added now is found only after the next load; objects handed out stay valid.
    fx.exec("insert into FREQUENCIA (ID, NOME, FREQUENCIA, TIPO, VISIVEL) values (4242, 'Quinzenal', 15, 1, 1)");
    QVERIFY(!d.FrequenciaById(4242));
    // Replaces the cached objects by new ones read from the table. The one obtained earlier is
    // still held here, so its name can be read, and the new object for id 5 must have another
    // address.
    d.LoadFrequencias();
    QCOMPARE(d.FrequenciaById(4242)->Intervalo(), 15);
    QCOMPARE(mensal->Nome(), QStringLiteral("Mensal"));
    QVERIFY(d.FrequenciaById(5) != mensal);
}

void tst_TCategoriaData::frequenciaPorNome_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("id");
    QTest::addRow("mensal") << "mensal" << 5;
    QTest::addRow("TRIMESTRAL") << "TRIMESTRAL" << 7;
    // Part of a name is enough: "15 dias" finds id 4.
    QTest::addRow("parte do nome") << "15 dias" << 4;
    QTest::addRow("QUADRIMESTRAL") << "Quadrimestral" << 12;
    // A name that matches nothing gives 1, the single occurrence, and not an error value.
    QTest::addRow("quinzenal: nenhuma") << "quinzenal" << 1;
    QTest::addRow("com acento digitado sem") << "unica" << 1;
}

void tst_TCategoriaData::frequenciaPorNome()
{
    QFETCH(QString, texto);
    QFETCH(int, id);
    QCOMPARE(fx.data->FrequenciaByNome(texto), id);
}

void tst_TCategoriaData::frequenciaPeloEditor()
{
    TCategoriaData &d = *fx.data;
    d.qrFrequencia.open();
    bool salvo = false;
    QVERIFY(DriveModal([&] { salvo = d.AdicionarFrequencia(); }, [](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Frequência"));
        // The defaults of a new frequency are one period of one month; index 1 in the type list,
        // chosen further down, is stored as TIPO 1.
        QCOMPARE(Find<QLineEdit>(dlg, "edtPeriodo")->text(), QStringLiteral("1"));
        QCOMPARE(Find<QComboBox>(dlg, "cbTipo")->currentText(), QStringLiteral("Mês(es)"));
        digitar(dlg, "edtFrequencia", QStringLiteral("Quinzenal"));
        digitar(dlg, "edtPeriodo", QStringLiteral("15"));
        Find<QComboBox>(dlg, "cbTipo")->setCurrentIndex(1);
        clicar(dlg, "btnSalvar");
    }));
    QVERIFY(salvo);
    QCOMPARE(fx.count("FREQUENCIA", "NOME = 'Quinzenal' and FREQUENCIA = 15 and TIPO = 1 and VISIVEL = 1 "
                                    "and CRIADO is not null and ATUALIZADO is not null"),
             1);

    // Cancelled: nothing pending that a later apply would write.
    QVERIFY(d.qrFrequencia.locate("NOME", QStringLiteral("Bimestral")));
    const int bimestral = d.qrFrequencia.fieldByName("ID").asInteger();
    QVERIFY(DriveModal([&] { salvo = d.EditarFrequencia(bimestral); }, [](QWidget *dlg) {
        digitar(dlg, "edtFrequencia", QStringLiteral("Outro nome"));
        clicar(dlg, "btnCancelar");
    }));
    QVERIFY(!salvo);
    QVERIFY(!d.qrFrequencia.updatesPending());
    // Applies on purpose what the query might still hold. If the cancelled name had stayed
    // pending, it would be written now and the count of Bimestral would be 0.
    fx.conn->ApplyUpdates(&d.qrFrequencia);
    QCOMPARE(fx.count("FREQUENCIA", "NOME = 'Bimestral'"), 1);

    QVERIFY(DriveModal([&] { salvo = d.EditarFrequencia(bimestral); }, [](QWidget *dlg) {
        // The edit shows the stored name, not the one typed and cancelled a moment ago.
        QCOMPARE(Find<QLineEdit>(dlg, "edtFrequencia")->text(), QStringLiteral("Bimestral"));
        digitar(dlg, "edtPeriodo", QStringLiteral("8"));
        Find<QComboBox>(dlg, "cbTipo")->setCurrentIndex(2);
        clicar(dlg, "btnSalvar");
    }));
    QVERIFY(salvo);
    QCOMPARE(fx.count("FREQUENCIA", QStringLiteral("ID = %1 and FREQUENCIA = 8 and TIPO = 2").arg(bimestral)), 1);
}

void tst_TCategoriaData::categoriaDeClienteETipoDeConta()
{
    TCategoriaData &d = *fx.data;
    const int vip = d.CatClienteBuscaOuCadastra(QStringLiteral("VIP"));
    QCOMPARE(fx.count("CATEGORIA_CLI", QStringLiteral("ID = %1 and USANOPDV = 1 and CRIADO is not null").arg(vip)), 1);
    // Client categories ignore letter case, unlike chart items and cost centres: "vip" finds "VIP"
    // and the table keeps one row.
    QCOMPARE(d.CatClienteBuscaOuCadastra(QStringLiteral("vip")), vip);
    QCOMPARE(fx.count("CATEGORIA_CLI"), 1);
    QVERIFY(!d.qrCategoriaCli.active());

    int novo = 0;
    // The new id is returned through the first argument; 4 is stored as given in SUB_TIPO.
    QVERIFY(d.AddTipoConta(novo, QStringLiteral("Corretora"), 4));
    QCOMPARE(fx.count("TIPOCONTA", QStringLiteral("ID = %1 and DESCRICAO = 'Corretora' and SUB_TIPO = 4").arg(novo)), 1);
    QVERIFY(!d.qrTipoConta.active());
}

// ---- quotes --------------------------------------------------------------------------------------

void tst_TCategoriaData::confirmarCotacao()
{
    fx.exec("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (7, 'Dólar', 'US$', 5.1)");
    TConfigData config;
    KitTestResponder user;
    // One notice for each of the two refused quotes typed below.
    user.Ok(QStringLiteral("O Valor da Cotação a ser utilizada deve ser maior que 0,00."));
    user.Ok(QStringLiteral("O Valor da Cotação a ser utilizada deve ser maior que 0,00."));
    Money cotacao;
    bool ok = false;
    QVERIFY(DriveModal([&] { ok = fx.data->VerCotacao(7, QStringLiteral("Lançamento"), cotacao); }, [](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Confirmar Cotação"));
        QCOMPARE(Find<QLabel>(dlg, "lblExplicacao")->text(),
                 QStringLiteral("Você está utilizando uma moeda diferente da padrão para Lançamento. É necessário "
                                "confirmar a cotação utilizada nesta movimentação."));
        QCOMPARE(Find<QLabel>(dlg, "lblMoedaMov")->text(), QStringLiteral("Moeda utilizada para Lançamento: US$"));
        QCOMPARE(Find<QLabel>(dlg, "lblMoedaPadraoSigla")->text(), QStringLiteral("R$"));
        QCOMPARE(Find<QLabel>(dlg, "lblCotacaoAtualValor")->text(), QStringLiteral("R$ 5,10"));
        QCOMPARE(Find<QLineEdit>(dlg, "cedCotacao")->text(), QStringLiteral("5,10"));
        QVERIFY(!Find<QCheckBox>(dlg, "chkAtualizar")->isChecked());
        // Values just under the limit: both are refused and leave the dialog open, while 0,03 is
        // accepted further down. The edit is typed over each time.
        for (const char *recusada : {"0,02", "0,01"}) {
            digitar(dlg, "cedCotacao", QString::fromLatin1(recusada));
            clicar(dlg, "btOk");
            QCoreApplication::processEvents();
            QVERIFY(dlg->isVisible());
        }
        // Five decimals typed, four kept: 5,12345 is rounded to 5,1235, which Money holds as the
        // raw integer 51235, in ten-thousandths.
        digitar(dlg, "cedCotacao", QStringLiteral("5,12345"));
        Find<QCheckBox>(dlg, "chkAtualizar")->setChecked(true);
        clicar(dlg, "btOk");
    }));
    QVERIFY(ok);
    QCOMPARE(user.Requests().size(), 2);
    QCOMPARE(cotacao, Money::fromRaw(51235));
    // The tick writes the same rounded value to the currency, not the text as typed, and dates it
    // today.
    QCOMPARE(fx.committed("select COTACAO from MOEDA where ID = 7").toDouble(), 5.1235);
    QCOMPARE(fx.committed("select DATA_COTACAO from MOEDA where ID = 7").toDate(), QDate::currentDate());

    // Without the tick the currency keeps its quote; 0,03 is accepted.
    QVERIFY(DriveModal([&] { ok = fx.data->VerCotacao(7, QStringLiteral("Agendamento"), cotacao); }, [](QWidget *dlg) {
        digitar(dlg, "cedCotacao", QStringLiteral("0,03"));
        clicar(dlg, "btOk");
    }));
    QVERIFY(ok);
    // 0,03 is 300 ten-thousandths. The caller gets the quote for this one movement, and the
    // currency stays at 5.1235.
    QCOMPARE(cotacao, Money::fromRaw(300));
    QCOMPARE(fx.committed("select COTACAO from MOEDA where ID = 7").toDouble(), 5.1235);

    // A recognisable value set beforehand: cancelling must return false and leave the caller's
    // variable alone.
    cotacao = Money::fromInt(9);
    QVERIFY(DriveModal([&] { ok = fx.data->VerCotacao(7, QStringLiteral("Lançamento"), cotacao); },
                       [](QWidget *dlg) { clicar(dlg, "btCancelar"); }));
    QVERIFY(!ok);
    QCOMPARE(cotacao, Money::fromInt(9));
}

void tst_TCategoriaData::cotacaoDeMoedaInexistente()
{
    Money cotacao;
    bool ok = false;
    // No currency has id 4711. The dialog opens all the same, with an error text in place of the
    // explanation, and a quote typed by the user is still accepted and returned.
    QVERIFY(DriveModal([&] { ok = fx.data->VerCotacao(4711, QStringLiteral("Lançamento"), cotacao); }, [](QWidget *dlg) {
        QCOMPARE(Find<QLabel>(dlg, "lblExplicacao")->text(), QStringLiteral("Erro ao buscar moeda."));
        digitar(dlg, "cedCotacao", QStringLiteral("0,03"));
        clicar(dlg, "btOk");
    }));
    QVERIFY(ok);
    QCOMPARE(cotacao, Money::fromRaw(300));
}

QTEST_MAIN(tst_TCategoriaData)
#include "tst_TCategoriaData.moc"
