// The budget editor ("Orçamentos") offscreen on a real data file with the clock set to
// 15 May 2024, with the real budget, percentage and inactive-budgets dialogs: creating the
// first and a second budget, deactivating and deleting with the current budget following,
// "Definir como atual", the command captions and their enabling, the percentage command,
// the dialog's tree and start month, the inactive budgets, the printed grid, row heights
// and the leaf's hint.

#include "reports/ui/PlanejamentoFixture.h"

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "PdfTeste.h"
#include "accounts/ui/TSelMultiArvoreForm.h"
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "data/DataSet.h"
#include "kit/BandedTableView.h"
#include "kit/TznButton.h"
#include "kit/kxTreeList.h"
#include "reports/ui/TOrcamentoFrm.h"
#include "reports/ui/TPlanOrcForm.h"
#include "reports/ui/TPlanOrcInativoForm.h"
#include "reports/ui/TValorPercForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Default dates follow from this day: a new budget starts on 1 June 2024, the first day of the
// next month.
const QDate Hoje(2024, 5, 15);
// The template's chart: 1 "Receita" with 1001 "Salário" and 1003 "Renda Extra" (1004, 1005);
// 2 "Despesa" with 1013 "Moradia" (1014 "Aluguel", 1015 "Condomínio", ...).
constexpr int Receita = 1, Salario = 1001, RendaExtra = 1003, Avulsos = 1004, Vendas = 1005;
constexpr int Despesa = 2, Moradia = 1013, Aluguel = 1014;

// Goes through a real mouse event, so a disabled button does not react, as it would not for a
// user.
void clicar(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Searches all levels for the exact caption and returns the first match, or null when there is
// none. Callers that go on to use the node check it first.
QTreeWidgetItem *no(QTreeWidget *t, const QString &aTexto)
{
    const QList<QTreeWidgetItem *> achados = t->findItems(aTexto, Qt::MatchExactly | Qt::MatchRecursive);
    return achados.isEmpty() ? nullptr : achados.first();
}

} // namespace

// Most tests follow one path: seed budgets and items through fx, call abrirFrame, drive the frame
// or its dialogs, then compare both what the frame shows and what reached the database. Expected
// message boxes are queued on user before the click that raises them, because the answer has to be
// ready when the box asks for it. Some tests add budgets through the dialogs instead of seeding
// them.
class tst_TOrcamentoFrm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these two by name and runs them around each test function, so every test gets
    // its own data file, responder and window.
    void init();
    void cleanup();

    void primeiroOrcamentoViraAtual();
    void desativarOAtualPeloEditar();
    void apagar();
    void definirComoAtual();
    void legendasEHabilitacaoDosComandos();
    void aumentarPercentualInformado();
    void arvoreDoDialogo();
    void anoForaDaLista();
    void orcamentosInativos();
    void imprimir();
    void alturasEDica();

private:
    // Tests that need existing budgets seed them before this call, so that Open and ShowFrame find
    // them. The window is shown first because isVisible() on a child is false while its window is
    // hidden, and many checks rely on it.
    void abrirFrame()
    {
        janela = std::make_unique<QWidget>();
        janela->resize(1300, 800);
        auto *lay = new QVBoxLayout(janela.get());
        // The window is the Qt parent and deletes the frame, so the member is a plain pointer that
        // cleanup sets to null.
        frame = new TOrcamentoFrm(janela.get(), janela.get());
        lay->addWidget(frame);
        janela->show();
        frame->Open();
        frame->ShowFrame();
    }
    // The rows behind the grid, held by the fixture's budget module and not by the frame. Tests
    // read and edit them here directly.
    TDataSet &grade() { return fx->orc->mdtOrcamento; }
    // Finds a row by chart item. A root such as Receita can appear twice with the same ID, as its
    // own row and as its total, and isTotal picks between them. The result is -1 when the item has
    // no row, which arvoreDoDialogo uses to show that an item left the grid.
    int linhaDe(int planConta, int isTotal = 0)
    {
        TDataSet &g = grade();
        const int fId = g.fieldByName(QStringLiteral("ID")).index();
        const int fTotal = g.fieldByName(QStringLiteral("IsTotal")).index();
        for (int r = 0; r < g.loadedRecordCount(); ++r)
            if (g.valueAt(r, fId).toInt() == planConta && g.valueAt(r, fTotal).toInt() == isTotal)
                return r;
        return -1;
    }
    // Reads column Valor_k, where k is the budget's month from 1 to 12 and not the calendar month:
    // in a budget starting in March, k = 1 is March. Formatting to four decimals makes the
    // comparison textual, so 133.1 is compared as "133.1000" and tiny floating point differences
    // drop out.
    QString mes(int linha, int k)
    {
        return QString::number(grade().valueAt(linha, grade().fieldByName(QStringLiteral("Valor_%1").arg(k)).index()).toDouble(),
                               'f', 4);
    }
    QVariant committed(const QString &sql)
    {
        // A separate transaction sees what the frame has committed and not what it has merely
        // written, so these checks also prove that the change was committed.
        fb::Transaction outra(fx->d->conn->Database());
        const QList<QVariantList> rows = fb::queryRows(fx->d->conn->Database(), outra, sql);
        outra.commit();
        // With no row the result is an invalid QVariant, whose toInt() is 0. That is why a test
        // looking up a new ID checks that it is above 0.
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }
    // Fills the real budget dialog: a name, the items to check (by name) and Salvar.
    std::function<void(QWidget *)> preencher(const QString &nome, const QStringList &marcar, bool inativo = false)
    {
        // Captured by value because the function runs later, when the dialog is open and the
        // arguments of this call may be gone. A failing QVERIFY inside returns from this function
        // alone, not from the test that passed it.
        return [nome, marcar, inativo](QWidget *d) {
            auto *f = qobject_cast<TPlanOrcForm *>(d);
            QVERIFY(f);
            f->edtNome->clear();
            QTest::keyClicks(f->edtNome, nome);
            for (const QString &m : marcar) {
                QTreeWidgetItem *n = no(f->tvPlanConta, m);
                QVERIFY2(n, qPrintable(m));
                // Toggling flips the state, so an item that is already checked is left alone.
                // Otherwise asking to check it would uncheck it.
                if (NodeCheckState(n) != csMarcado)
                    ToggleCheckState(n);
            }
            // Same rule as for the items: the click happens when the box differs from the wanted
            // state. Editing an inactive budget with inativo = false therefore makes it active.
            if (f->chInativo->isChecked() != inativo)
                f->chInativo->click();
            clicar(f->btSalvar);
        };
    }

    // Members are destroyed in reverse order, so the window goes before the responder and the data
    // file it works with. cleanup follows the same order explicitly.
    std::unique_ptr<PlanejamentoFixture> fx;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<QWidget> janela;
    TOrcamentoFrm *frame = nullptr;
};

void tst_TOrcamentoFrm::init()
{
    // A skip here leaves all the members null, which is why cleanup tests frame and user before
    // using them.
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    fx = std::make_unique<PlanejamentoFixture>();
    // Has to come before any frame or dialog is created, since the default start month is worked
    // out from the clock.
    Relogio::Fixar(Hoje);
    user = std::make_unique<KitTestResponder>();
}

void tst_TOrcamentoFrm::cleanup()
{
    // The frame is closed while its window and its data are both still there. Then the window is
    // deleted, which deletes the frame, and the data file goes last.
    if (frame)
        frame->CloseFrame();
    frame = nullptr;
    janela.reset();
    // Read before the responder is destroyed. An answer still queued means a message box the test
    // expected did not appear.
    const int pendentes = user ? user->Pending() : 0;
    user.reset();
    fx.reset();
    // Compared last because a failing QCOMPARE returns at once, and the teardown above must be
    // complete by then for the next test.
    QCOMPARE(pendentes, 0);
}

// Covers the two sides of creation: the first budget becomes the default in CONFIG, while a second
// one is displayed but leaves the default as it was.
void tst_TOrcamentoFrm::primeiroOrcamentoViraAtual()
{
    abrirFrame();
    QVERIFY(frame->pnSemOrcamento->isVisible());
    QCOMPARE(frame->lbSemOrcamento->text(), QStringLiteral("Clique em Criar Orçamento para iniciar um planejamento financeiro."));
    QVERIFY(!frame->btEditar->isEnabled());
    QVERIFY(!frame->btApagar->isEnabled());

    // The first function opens the modal dialog and blocks in it; the second fills it and presses
    // Salvar. What follows runs after the dialog has closed.
    QVERIFY(DriveModal([&] { clicar(frame->btNovo); }, preencher(QStringLiteral("Casa"), {QStringLiteral("Salário")})));
    const int primeiro = committed(QStringLiteral("select ID from PLAN_ORCAMENTO where NOME = 'Casa'")).toInt();
    QVERIFY(primeiro > 0);
    QCOMPARE(committed(QStringLiteral("select PLAN_ORC_PADRAO_ID from CONFIG")).toInt(), primeiro);
    QCOMPARE(frame->CurrPlanOrcId(), primeiro);
    QVERIFY(frame->lbOrcAtual->isVisible());
    QVERIFY(!frame->pnSemOrcamento->isVisible());
    QVERIFY(frame->btEditar->isEnabled());
    // Starts the month after today's.
    QCOMPARE(committed(QStringLiteral("select INICIO from PLAN_ORCAMENTO where ID = %1").arg(primeiro)).toDate(),
             QDate(2024, 6, 1));
    QVERIFY(linhaDe(Salario) >= 0);

    QVERIFY(DriveModal([&] { clicar(frame->btNovo); }, preencher(QStringLiteral("Viagem"), {})));
    const int segundo = committed(QStringLiteral("select ID from PLAN_ORCAMENTO where NOME = 'Viagem'")).toInt();
    // CurrPlanOrcId is the budget on display and PLAN_ORC_PADRAO_ID is the default one. They
    // differ from here on, so the "current" label gives way to the button that would make this
    // budget the default.
    QCOMPARE(frame->CurrPlanOrcId(), segundo);
    QCOMPARE(committed(QStringLiteral("select PLAN_ORC_PADRAO_ID from CONFIG")).toInt(), primeiro);
    QVERIFY(!frame->lbOrcAtual->isVisible());
    QVERIFY(frame->btDefinirAtual->isVisible());
    QCOMPARE(frame->lkpPlanOrc->count(), 2);
}

void tst_TOrcamentoFrm::desativarOAtualPeloEditar()
{
    // B is created before A with the same start, and C starts earlier, so the order of creation
    // cannot be mistaken for the order by start and name.
    const int b = fx->orcamento(QStringLiteral("B"), QDate(2024, 3, 1));
    const int a = fx->orcamento(QStringLiteral("A"), QDate(2024, 3, 1));
    const int c = fx->orcamento(QStringLiteral("C"), QDate(2024, 1, 1));
    fx->atual(a);
    abrirFrame();
    QCOMPARE(frame->CurrPlanOrcId(), a);
    QCOMPARE(frame->lkpPlanOrc->currentText(), QStringLiteral("A"));

    // The first remaining active budget by start, then name: C (January).
    QVERIFY(DriveModal([&] { clicar(frame->btEditar); }, preencher(QStringLiteral("A"), {}, true)));
    QCOMPARE(frame->CurrPlanOrcId(), c);
    QCOMPARE(fx->padrao(), c);
    // The combo lists active budgets, so deactivating A leaves B and C.
    QCOMPARE(frame->lkpPlanOrc->count(), 2);

    QVERIFY(DriveModal([&] { clicar(frame->btEditar); }, preencher(QStringLiteral("C"), {}, true)));
    // A and C are now inactive, and B is the one left to take over.
    QCOMPARE(frame->CurrPlanOrcId(), b);
    QCOMPARE(fx->padrao(), b);
    QVERIFY(DriveModal([&] { clicar(frame->btEditar); }, preencher(QStringLiteral("B"), {}, true)));
    // With no active budget left the default is stored as -1, and the frame goes back to its empty
    // state.
    QCOMPARE(fx->padrao(), -1);
    QCOMPARE(committed(QStringLiteral("select PLAN_ORC_PADRAO_ID from CONFIG")).toInt(), -1);
    QVERIFY(frame->pnSemOrcamento->isVisible());
    QVERIFY(!frame->btEditar->isEnabled());
}

void tst_TOrcamentoFrm::apagar()
{
    const int a = fx->orcamento(QStringLiteral("A"), QDate(2024, 1, 1));
    const int b = fx->orcamento(QStringLiteral("B"), QDate(2024, 2, 1));
    // Gives B an item row, so that the later count of 0 in PLAN_ORC_PCONTA shows the delete
    // removed it along with the budget.
    fx->item(b, Salario, 10);
    fx->atual(a);
    abrirFrame();
    // Choosing another entry in the combo switches the displayed budget, so the delete below acts
    // on B while A remains the default.
    frame->lkpPlanOrc->setCurrentIndex(frame->lkpPlanOrc->findData(b));
    QCOMPARE(frame->CurrPlanOrcId(), b);

    user->No(QStringLiteral("Tem certeza que quer apagar o Orçamento atual?"));
    clicar(frame->btApagar);
    // The preselected button is Close, so the question does not come up with the confirming answer
    // as its default.
    QCOMPARE(user->Requests().last().defaultButton, kit::MessageButton::Close);
    QVERIFY(committed(QStringLiteral("select count(*) from PLAN_ORCAMENTO where ID = %1").arg(b)).toInt() == 1);

    user->Yes(QStringLiteral("Tem certeza que quer apagar o Orçamento atual?"));
    clicar(frame->btApagar);
    QCOMPARE(committed(QStringLiteral("select count(*) from PLAN_ORCAMENTO where ID = %1").arg(b)).toInt(), 0);
    QCOMPARE(committed(QStringLiteral("select count(*) from PLAN_ORC_PCONTA where PLAN_ORC_ID = %1").arg(b)).toInt(), 0);
    // B was not the default, so deleting it leaves A as the default and the frame returns to A.
    QCOMPARE(fx->padrao(), a);
    QCOMPARE(frame->CurrPlanOrcId(), a);

    // Deletes A, the last budget. The default becomes -1, the bar disappears and the grid's rows
    // are emptied too, so no figures of the deleted budget stay behind.
    user->Yes();
    clicar(frame->btApagar);
    QCOMPARE(fx->padrao(), -1);
    QVERIFY(frame->pnSemOrcamento->isVisible());
    QVERIFY(!frame->pnBarra->isVisible());
    QVERIFY(!frame->btEditar->isEnabled());
    QVERIFY(!frame->btApagar->isEnabled());
    QCOMPARE(grade().recordCount(), 0);
}

void tst_TOrcamentoFrm::definirComoAtual()
{
    const int a = fx->orcamento(QStringLiteral("A"), QDate(2024, 1, 1));
    const int b = fx->orcamento(QStringLiteral("Reforma"), QDate(2024, 2, 1));
    fx->atual(a);
    abrirFrame();
    frame->lkpPlanOrc->setCurrentIndex(frame->lkpPlanOrc->findData(b));
    QVERIFY(frame->btDefinirAtual->isVisible());
    // The question names the displayed budget, Reforma, and not the present default. Answering No
    // must leave A in place.
    user->No(QStringLiteral("Definir o orçamento \"Reforma\" como atual?"));
    clicar(frame->btDefinirAtual);
    QCOMPARE(fx->padrao(), a);
    user->Yes(QStringLiteral("Definir o orçamento \"Reforma\" como atual?"));
    clicar(frame->btDefinirAtual);
    QCOMPARE(fx->padrao(), b);
    // The label and the button swap at once, without the frame being reopened.
    QVERIFY(frame->lbOrcAtual->isVisible());
    QVERIFY(!frame->btDefinirAtual->isVisible());
}

void tst_TOrcamentoFrm::legendasEHabilitacaoDosComandos()
{
    const int id = fx->orcamento(QStringLiteral("Safra"), QDate(2024, 3, 1));
    // With Avulsos in the budget, Renda Extra is a group, while Salário and Avulsos are leaves.
    // The enabling checks below need both sorts of row.
    for (int pc : {Receita, Salario, RendaExtra, Avulsos})
        fx->item(id, pc, 10);
    fx->atual(id);
    abrirFrame();
    // A budget covers twelve months, so one starting in March 2024 ends in February 2025. Captions
    // that reach the end show "fev/25", and the one that goes back to the start shows "mar".
    QCOMPARE(frame->acRepetirFinal->text(), QStringLiteral("Repetir o valor até fev/25"));
    QCOMPARE(frame->acRepetirInicio->text(), QStringLiteral("Repetir o valor até mar"));
    QCOMPARE(frame->acAum5->text(), QStringLiteral("Aumentar 5% até fev/25"));
    QCOMPARE(frame->acRed10->text(), QStringLiteral("Reduzir 10% até fev/25"));
    QCOMPARE(frame->acAumXX->text(), QStringLiteral("Aumentar xx% até fev/25..."));
    QCOMPARE(frame->acRedXX->text(), QStringLiteral("Reduzir xx% até fev/25..."));
    QCOMPARE(frame->acUsarTodos->text(), QStringLiteral("Usar o valor para todos os meses"));
    // The nine commands that write month values. The loops below expect all of them to be off
    // wherever the focused cell takes no value.
    const QList<QAction *> todos{frame->acUsarTodos, frame->acRepetirInicio, frame->acRepetirFinal,
                                 frame->acAum5,      frame->acAum10,         frame->acAumXX,
                                 frame->acRed5,      frame->acRed10,         frame->acRedXX};
    for (QAction *a : todos)
        QVERIFY(!a->isEnabled());  // nothing focused yet

    // In month 1 there is no earlier month to fill, so repeating back to the start is off while
    // the commands that go forward are on.
    frame->FocarCelula(linhaDe(Salario), 1);
    QVERIFY(!frame->acRepetirInicio->isEnabled());
    QVERIFY(frame->acRepetirFinal->isEnabled());
    QVERIFY(frame->acAumXX->isEnabled());
    // Month 12 is the mirror case: nothing lies after it, so repeating to the end is off and
    // repeating to the start is on.
    frame->FocarCelula(linhaDe(Avulsos), 12);
    QVERIFY(frame->acRepetirInicio->isEnabled());
    QVERIFY(!frame->acRepetirFinal->isEnabled());
    frame->FocarCelula(linhaDe(RendaExtra), 5);  // a group
    // A group's month can hold the focus even though the commands are off, so the frame does
    // report month 5 here.
    QCOMPARE(frame->MesFocado(), 5);
    for (QAction *a : todos)
        QVERIFY(!a->isEnabled());
    // Receita has two rows with the same ID; the 1 selects its total.
    frame->FocarCelula(linhaDe(Receita, 1), 5);  // the root's total
    for (QAction *a : todos)
        QVERIFY(!a->isEnabled());
}

void tst_TOrcamentoFrm::aumentarPercentualInformado()
{
    const int id = fx->orcamento(QStringLiteral("Casa"), QDate(2024, 1, 1));
    fx->item(id, Receita, 0);
    fx->item(id, Salario, 0);
    fx->atual(id);
    abrirFrame();
    const int linha = linhaDe(Salario);
    // The percentage command works from the focused cell, so this fixes both the row and the
    // starting month, March.
    frame->FocarCelula(linha, 3);
    // Focusing a grid cell is not relied on to position the dataset: it is moved to the row
    // explicitly before edit, and post completes the change before the command runs.
    grade().moveTo(linha);
    grade().edit();
    grade().fieldByName(QStringLiteral("Valor_3")).setAsFloat(100);
    grade().post();

    // 0 is refused and the dialog stays; 10 applies +10 % a month from March on, compounding.
    QVERIFY(DriveModal([&] { frame->ExecutarComando(frame->acAumXX); },
                       [this](QWidget *d) {
                           auto *f = qobject_cast<TValorPercForm *>(d);
                           QVERIFY(f);
                           // The trailing space in the title and the double space in the message
                           // are part of the expected text.
                           QCOMPARE(f->windowTitle(), QStringLiteral("Aumentar o valor "));
                           QCOMPARE(f->lbMensagem->text(), QStringLiteral("Aumentar o valor  em "));
                           // The refusal is queued before the click, because clicar returns only
                           // after the message box has been answered.
                           user->Ok(QStringLiteral("O valor tem que ser maior que 0."));
                           clicar(f->btAplicar);
                           QVERIFY(f->isVisible());
                           QCOMPARE(user->Requests().last().kind, kit::MessageKind::Information);
                           f->edtValor->setValue(10);
                           clicar(f->btAplicar);
                       }));
    // February comes before the focused month and keeps its 0; March is the base and keeps its
    // 100.
    QCOMPARE(mes(linha, 2), QStringLiteral("0.0000"));
    QCOMPARE(mes(linha, 3), QStringLiteral("100.0000"));
    QCOMPARE(mes(linha, 4), QStringLiteral("110.0000"));
    // Each month builds on the one before: 100 × 1.1 = 110, 110 × 1.1 = 121, 121 × 1.1 = 133.1.
    // Adding a flat 10 a month would give 120 here and 130 in June.
    QCOMPARE(mes(linha, 5), QStringLiteral("121.0000"));
    QCOMPARE(mes(linha, 6), QStringLiteral("133.1000"));
    // The column titles follow the budget's start: from January, the twelfth month is December.
    QCOMPARE(fx->orc->mdtOrcamento.fieldByName(QStringLiteral("Valor_12")).displayLabel(), QStringLiteral("dez"));
    const QVariant gravado = committed(
        QStringLiteral("select VALOR_5 from PLAN_ORC_PCONTA where PLAN_ORC_ID = %1 and PLAN_CONTA_ID = %2").arg(id).arg(Salario));
    // QCOMPARE on doubles allows for rounding, so the result of 110 × 1.1 need not be exactly 121.
    QCOMPARE(gravado.toDouble(), 121.0);
    // Applying the command must leave the focus on the same cell, so that another command would
    // start from March again.
    QCOMPARE(frame->LinhaFocada(), linha);
    QCOMPARE(frame->MesFocado(), 3);

    // Cancelled: nothing changes.
    QVERIFY(DriveModal([&] { frame->ExecutarComando(frame->acRedXX); },
                       [](QWidget *d) { clicar(qobject_cast<TValorPercForm *>(d)->btCancelar); }));
    QCOMPARE(mes(linha, 4), QStringLiteral("110.0000"));
}

void tst_TOrcamentoFrm::arvoreDoDialogo()
{
    const int id = fx->orcamento(QStringLiteral("Casa"), QDate(2024, 1, 1));
    // Everything seeded lies under Receita, so the Despesa branch starts unchecked in the dialog.
    for (int pc : {Receita, Salario, RendaExtra, Avulsos, Vendas})
        fx->item(id, pc, 10);
    fx->atual(id);
    abrirFrame();
    QVERIFY(DriveModal([&] { clicar(frame->btEditar); },
                       [](QWidget *d) {
                           auto *f = qobject_cast<TPlanOrcForm *>(d);
                           QVERIFY(f);
                           QCOMPARE(f->lbMarque->text(), QStringLiteral("Marque os itens que deseja utilizar no orçamento:"));
                           // Only the ending is compared, so whatever the label puts before it is
                           // left open.
                           QVERIFY(f->lbItens->text().endsWith(QStringLiteral(" do Orçamento")));
                           QCOMPARE(f->cbMes->itemText(8), QStringLiteral("Setembo"));
                           QTreeWidgetItem *moradia = no(f->tvPlanConta, QStringLiteral("Moradia"));
                           QTreeWidgetItem *aluguel = no(f->tvPlanConta, QStringLiteral("Aluguel"));
                           QTreeWidgetItem *despesa = no(f->tvPlanConta, QStringLiteral("Despesa"));
                           QVERIFY(moradia && aluguel && despesa);
                           QCOMPARE(NodeCheckState(moradia), int(csDesmarcado));
                           // The text colour tells the two kinds apart: Moradia lies under Despesa
                           // and Salário under Receita.
                           QCOMPARE(moradia->foreground(0).color(), QColor(185, 0, 0));
                           QCOMPARE(no(f->tvPlanConta, QStringLiteral("Salário"))->foreground(0).color(),
                                    QColor(0, 128, 192));
                           // Checking a node checks its descendants and marks its ancestors.
                           const QPoint p = f->tvPlanConta->StateIconRect(moradia).center();
                           // The rectangle is in viewport coordinates, and a scrolling widget
                           // receives its mouse events through the viewport. Clicking the check
                           // icon tests the user's own path, where ToggleCheckState would bypass
                           // the hit test.
                           QTest::mouseClick(f->tvPlanConta->viewport(), Qt::LeftButton, {}, p);
                           QCOMPARE(NodeCheckState(moradia), int(csMarcado));
                           QCOMPARE(NodeCheckState(aluguel), int(csMarcado));
                           QCOMPARE(NodeCheckState(despesa), int(csMarcado));
                           // One item unchecked.
                           ToggleCheckState(no(f->tvPlanConta, QStringLiteral("Vendas")));
                           clicar(f->btSalvar);
                       }));
    // Saving turns the check marks into item rows: the unchecked Vendas loses its row, although it
    // had been seeded with a value.
    QCOMPARE(committed(QStringLiteral("select count(*) from PLAN_ORC_PCONTA where PLAN_ORC_ID = %1 and PLAN_CONTA_ID = %2")
                           .arg(id)
                           .arg(Vendas))
                 .toInt(),
             0);
    // A newly checked item starts at zero. A missing row would read as 0 here as well, so the grid
    // lookup for Aluguel below is what shows that the row exists.
    QCOMPARE(committed(QStringLiteral("select VALOR_1 from PLAN_ORC_PCONTA where PLAN_ORC_ID = %1 and PLAN_CONTA_ID = %2")
                           .arg(id)
                           .arg(Aluguel))
                 .toDouble(),
             0.0);
    QVERIFY(linhaDe(Aluguel) >= 0);
    QCOMPARE(linhaDe(Vendas), -1);
}

void tst_TOrcamentoFrm::anoForaDaLista()
{
    const int id = fx->orcamento(QStringLiteral("Velho"), QDate(1999, 4, 1));
    fx->atual(id);
    abrirFrame();
    QVERIFY(DriveModal([&] { clicar(frame->btEditar); },
                       [](QWidget *d) {
                           auto *f = qobject_cast<TPlanOrcForm *>(d);
                           // The year list does not offer 1999, so nothing is selected in it,
                           // while the month is still shown.
                           QCOMPARE(f->cbAno->currentIndex(), -1);
                           QCOMPARE(f->cbMes->currentText(), QStringLiteral("Abril"));
                           f->cbMes->setCurrentIndex(6);
                           // Index 6 is July, but with no year selected the label keeps March
                           // 2000, the end of the stored budget: April 1999 plus eleven months.
                           QCOMPARE(f->lbFim->text(), QStringLiteral("Março 2000"));
                           f->cbAno->setCurrentIndex(f->cbAno->findText(QStringLiteral("2025")));
                           // With both month and year chosen the end is worked out again: July
                           // 2025 plus eleven months is June 2026.
                           QCOMPARE(f->lbFim->text(), QStringLiteral("Junho 2026"));
                           clicar(f->btSalvar);
                       }));
    QCOMPARE(committed(QStringLiteral("select INICIO from PLAN_ORCAMENTO where ID = %1").arg(id)).toDate(),
             QDate(2025, 7, 1));
    // FIM holds the first day of the last month, not its last day.
    QCOMPARE(committed(QStringLiteral("select FIM from PLAN_ORCAMENTO where ID = %1").arg(id)).toDate(),
             QDate(2026, 6, 1));
}

void tst_TOrcamentoFrm::orcamentosInativos()
{
    const int ativo = fx->orcamento(QStringLiteral("Ativo"), QDate(2024, 1, 1));
    // The last argument creates the budget as inactive, so Velho and Antigo appear in the inactive
    // list and not in the combo.
    const int velho = fx->orcamento(QStringLiteral("Velho"), QDate(2023, 1, 1), 1);
    const int antigo = fx->orcamento(QStringLiteral("Antigo"), QDate(2022, 1, 1), 1);
    fx->atual(ativo);
    abrirFrame();
    // Dialogs nest here: the budget editor opens on top of the inactive list, so one DriveModal
    // runs inside the function driving the other.
    QVERIFY(DriveModal([&] { clicar(frame->btInativos); },
                       [&](QWidget *d) {
                           auto *f = qobject_cast<TPlanOrcInativoForm *>(d);
                           QVERIFY(f);
                           QCOMPARE(f->grdInativos->model()->rowCount(), 2);
                           QVERIFY(f->btEditar->isEnabled());
                           // The first row (Antigo, 2022) made active again leaves the list.
                           QVERIFY(DriveModal([&] { clicar(f->btEditar); },
                                              preencher(QStringLiteral("Antigo"), {}, false)));
                           QCOMPARE(f->grdInativos->model()->rowCount(), 1);
                           // Antigo has left the list, so the remaining row that gets deleted is
                           // Velho.
                           user->Yes(QStringLiteral("Tem certeza que quer apagar o Orçamento selecionado?"));
                           clicar(f->btApagar);
                           QCOMPARE(f->grdInativos->model()->rowCount(), 0);
                           // With no row left to act on, both buttons are disabled.
                           QVERIFY(!f->btEditar->isEnabled());
                           QVERIFY(!f->btApagar->isEnabled());
                           clicar(f->btFechar);
                       }));
    QCOMPARE(committed(QStringLiteral("select INATIVO from PLAN_ORCAMENTO where ID = %1").arg(antigo)).toInt(), 0);
    QCOMPARE(committed(QStringLiteral("select count(*) from PLAN_ORCAMENTO where ID = %1").arg(velho)).toInt(), 0);
    QCOMPARE(frame->CurrPlanOrcId(), ativo);
    // The combo picks up the reactivated Antigo next to Ativo, yet the displayed budget does not
    // change.
    QCOMPARE(frame->lkpPlanOrc->count(), 2);
    QCOMPARE(frame->lkpPlanOrc->currentText(), QStringLiteral("Ativo"));
}

void tst_TOrcamentoFrm::imprimir()
{
    const int id = fx->orcamento(QStringLiteral("Casa da Praia"), QDate(2024, 1, 1));
    fx->item(id, Receita, 0);
    fx->item(id, Salario, 1234);
    fx->atual(id);
    abrirFrame();
    const QString arquivo = fx->root->filePath(QStringLiteral("orcamento.pdf"));
    // Stands in for the file dialog and supplies the preset path. It is set up before the preview
    // opens and lives until the end of the test, so it is in place when the PDF button asks for a
    // file.
    KitFakeFileChooser escolha;
    escolha.Preset(arquivo);
    QVERIFY(DriveModal([&] { clicar(frame->btImprimir); },
                       [](QWidget *d) {
                           auto *f = qobject_cast<TdxfmPreviewWdxBar *>(d);
                           QVERIFY(f);
                           clicar(f->btSavePdf);
                           // Saving leaves the preview open, so it is closed here to let
                           // DriveModal return.
                           clicar(f->btCancelar);
                       }));
    // Checked before the text is extracted, so a file that was not written fails the test even
    // where the text tool is missing.
    QVERIFY(QFile::exists(arquivo));
    const QString texto = pdfteste::Texto(arquivo).trimmed();
    if (texto.isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY2(texto.startsWith(QStringLiteral("Orçamento: Casa da Praia")), qPrintable(texto.left(200)));
    QVERIFY(texto.contains(QStringLiteral("Salário")));
    // The page size comes as "width x height"; a width above the height means landscape.
    const QStringList lados = pdfteste::Tamanho(arquivo).split(QStringLiteral(" x "));
    QCOMPARE(lados.size(), 2);
    QVERIFY(lados.at(0).toDouble() > lados.at(1).toDouble());  // landscape
}

void tst_TOrcamentoFrm::alturasEDica()
{
    const int id = fx->orcamento(QStringLiteral("Casa"), QDate(2024, 1, 1));
    for (int pc : {Receita, Salario, Despesa, Moradia, Aluguel})
        fx->item(id, pc, 10);
    fx->atual(id);
    abrirFrame();
    kit::BandedTableView *g = frame->grdOrcamento;
    // Leaves and groups share one height, a root's total is taller, and the last two rows of the
    // grid are taller still. Those two are reached by position, counting back from the end.
    QCOMPARE(g->rowHeight(linhaDe(Salario)), 26);
    QCOMPARE(g->rowHeight(linhaDe(Moradia)), 26);
    QCOMPARE(g->rowHeight(linhaDe(Despesa, 1)), 28);
    QCOMPARE(g->rowHeight(g->model()->rowCount() - 1), 32);
    QCOMPARE(g->rowHeight(g->model()->rowCount() - 2), 32);

    const int col = g->SourceModel()->columnCount() > 0 ? 0 : -1;
    QVERIFY(col >= 0);
    // When the fixed left part of the grid is visible it is the view that shows the name column,
    // so the width is taken from there; otherwise the main view is used.
    QTableView *v = g->FixedLeftView() && g->FixedLeftView()->isVisible() ? g->FixedLeftView() : g;
    int colNome = -1;
    // The loop does not stop at the first hit, so colNome ends as the last column of band 0.
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->BandOfColumn(c) == 0)
            colNome = c;
    const int largura = v->columnWidth(colNome);
    const QModelIndex folha = g->model()->index(linhaDe(Aluguel), colNome);
    const QModelIndex grupo = g->model()->index(linhaDe(Moradia), colNome);
    const QString dica = QStringLiteral("Clique duplo, ou Enter, no mês para editar o valor");
    // The hint depends on where the pointer is within the cell: 10 pixels from the right edge
    // gives it, 40 gives an empty string. On a group there is none even at the right edge, since
    // its months cannot be edited.
    QCOMPARE(frame->DicaCelula(folha, QPoint(largura - 10, 5)), dica);
    QCOMPARE(frame->DicaCelula(folha, QPoint(largura - 40, 5)), QString());
    QCOMPARE(frame->DicaCelula(grupo, QPoint(largura - 10, 5)), QString());

    // The name and total columns take no focus; a group's month takes no input.
    QVERIFY(!(folha.flags() & Qt::ItemIsEnabled));
    // Focus does reach a group's month, so the check is on the editable flag of the current cell
    // and not on whether the cell could be focused.
    frame->FocarCelula(linhaDe(Moradia), 2);
    QVERIFY(!(g->currentIndex().flags() & Qt::ItemIsEditable));
    frame->FocarCelula(linhaDe(Aluguel), 2);
    QVERIFY(g->currentIndex().flags() & Qt::ItemIsEditable);

    // Enter opens the money editor; what is typed is saved at once.
    QTest::keyClick(g, Qt::Key_Return);
    // The editor is created when editing starts, so it is looked up by object name after Enter. A
    // null result means that editing did not open.
    auto *editor = g->findChild<QLineEdit *>(QStringLiteral("edtValorMes"));
    QVERIFY(editor);
    editor->selectAll();
    // Typed in the Brazilian format, with a dot for thousands and a comma for decimals, so the
    // stored value is 1234.5.
    QTest::keyClicks(editor, QStringLiteral("1.234,5"));
    QTest::keyClick(editor, Qt::Key_Return);  // the view commits on its next turn
    // Keeps processing events until the value arrives or the wait times out. The database check
    // below relies on this, because right after the key press nothing has been saved yet.
    QTRY_COMPARE(mes(linhaDe(Aluguel), 2), QStringLiteral("1234.5000"));
    QCOMPARE(committed(QStringLiteral("select VALOR_2 from PLAN_ORC_PCONTA where PLAN_ORC_ID = %1 and PLAN_CONTA_ID = %2")
                           .arg(id)
                           .arg(Aluguel))
                 .toDouble(),
             1234.5);
    // Aluguel is the only child of Moradia in this budget, so the group's month equals the leaf's
    // new value and not the 10 it was seeded with.
    QCOMPARE(mes(linhaDe(Moradia), 2), QStringLiteral("1234.5000"));
}

// Supplies main() with the application object that widgets need and runs the private slots. The
// moc file is included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_TOrcamentoFrm)
#include "tst_TOrcamentoFrm.moc"
