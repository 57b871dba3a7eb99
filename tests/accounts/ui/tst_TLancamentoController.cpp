// The transactions controller through a real data file and the real dialogs offscreen: the
// custom CSV export of the statement, a category's list with its move to another category
// or cost centre, and the category editor's "Ver lançamentos".

#include "ContasFrameFixture.h"
#include "DialogosTeste.h"

#include "accounts/TLancamentoController.h"
#include "accounts/ui/InstalarDialogosContas.h"
#include "accounts/ui/TConsultarLancCategoriaForm.h"
#include "accounts/ui/TMudarCategoriaForm.h"
#include "accounts/ui/TPlanContaForm.h"
#include "data/Relogio.h"
#include "data/TextFile.h"
#include "kit/GridModels.h"
#include "kit/TkxDBExtLookupComboBox.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProcess>
#include <QTreeView>
#include <QUrl>

#include <unistd.h>

using kittest::Find;

namespace {

// The click is handled before this returns. When it opens a modal dialog, the call comes back
// after that dialog has closed, so a test must queue its answers before calling it.
void clicar(QWidget *d, const char *botao)
{
    QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(botao)), Qt::LeftButton);
}

// Reads an exported file as text lines and, on request, hands back the raw bytes for checks on the
// encoding and line ends.
QStringList linhasDoArquivo(const QString &arquivo, QByteArray *bytes = nullptr)
{
    QFile f(arquivo);
    // An unreadable file gives an empty list, which fails any comparison that expects at least the
    // header.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    if (bytes)
        *bytes = b;
    // A file ending in CR LF splits into one extra empty string: "a", CR LF, "b", CR LF gives "a",
    // "b" and "". Just that one is dropped, so a stray blank line at the end would still show up
    // in the comparison.
    QStringList l = TextFile::fromWindows1252(b).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The export's first line, which is written even when no entry qualifies. Each field is quoted and
// separated by semicolons, as in the data lines.
const QString Cabecalho = QStringLiteral(
    "\"Lançamento\";\"Programa\";\"Fonte do Recurso\";\"Detalhes da Origem\";\"Rubrica\";\"Tipo\";\"Competência\";\"Valor\"");

} // namespace

// The fixture member is opened by init() and closed by cleanup() around each test. Tests insert
// their categories, cost centres and entries through it, then act as the user would: an action of
// the statement, or a chain of modal dialogs driven one callback per step. File choices, message
// answers and opened links go through test doubles, so the checks can read what was asked and
// opened.
class tst_TLancamentoController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void separarCaminho_data();
    void separarCaminho();
    void exportarPersonalizado();
    void exportarSoTransferencias();
    void exportarFalhaAvisa();
    void listaDaCategoriaEMudarPara();
    void mudarCentroDeCusto();
    void verLancamentosDoEditor();

private:
    // Lies under the fixture's own root, so it is used after f.abrir(). The trailing slash lets
    // callers append a file name directly.
    QString desktop() const { return f.root->path() + QStringLiteral("/Desktop/"); }
    // A category under another (or under the expense root when aPai is 0).
    int subcategoria(const QString &nome, int aPai)
    {
        const int id = f.conn->IdGenerator();
        // Written by SQL, behind the back of the name caches; tests that check full names call
        // recarregarNomes() after the last insert.
        f.exec(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                              " values (:id, :n, 1, 2, :p, 0)"),
               {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("p"), aPai > 0 ? aPai : 2}});
        return id;
    }
    // A top-level cost centre has a null parent, unlike a category, which hangs from row 2 when no
    // parent is given.
    int ccusto(const QString &nome, int aPai = 0)
    {
        const int id = f.conn->IdGenerator();
        f.exec(QStringLiteral("insert into CENTRO_CUSTO (ID, CCUSTO, CCUSTO_ID, INATIVO) values (:id, :n, :p, 0)"),
               {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome},
                {QStringLiteral("p"), aPai > 0 ? QVariant(aPai) : QVariant()}});
        return id;
    }
    // Call it after inserting categories or cost centres and before the names are used: the rows
    // were added by SQL, which the caches can't notice.
    void recarregarNomes()
    {
        CategoriaAux->PreparePlanContaCache(false);
        CategoriaAux->InvalidarCCustoCache();
    }
    cf::Fixture f;
};

void tst_TLancamentoController::init()
{
    QVERIFY(f.abrir());
    // Comes after f.abrir(), since it is handed f.modulos.
    new TLancamentoController(f.modulos.get());
    InstalarDialogosContas();
    f.instalarEditores();
    // The exports write here. mkpath also succeeds when the folder is already there.
    QVERIFY(QDir().mkpath(desktop()));
}

void tst_TLancamentoController::cleanup()
{
    // Some tests pin the clock and some don't; releasing it each time keeps a pinned date from
    // reaching the next test.
    Relogio::Soltar();
    // Takes back the dialogs installed by init() before the data file is closed.
    TLancamentoController::SetDialogos({});
    f.fechar();
}

void tst_TLancamentoController::separarCaminho_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("ultimo");
    // The split is at the last colon; the colons left in the path become a slash and a space.
    QTest::addRow("três níveis") << "A:B:C" << "A/ B" << "C";
    QTest::addRow("dois níveis") << "Casa:Luz" << "Casa" << "Luz";
    // With no colon the name counts as path, and the last part is empty. In the export this leaves
    // the "Rubrica" field blank.
    QTest::addRow("um nível") << "A" << "A" << "";
    QTest::addRow("vazio") << "" << "" << "";
    // Neither blanks nor quotes are trimmed or treated as delimiters; only the colon separates.
    QTest::addRow("brancos e aspas são comuns") << " A \":B" << " A \"" << "B";
}

void tst_TLancamentoController::separarCaminho()
{
    QFETCH(QString, nome);
    QFETCH(QString, caminho);
    QFETCH(QString, ultimo);
    // The flag picks the half: false gives the path before the last colon, true the part after it.
    QCOMPARE(TLancamentoData::SepararCaminho(nome, false), caminho);
    QCOMPARE(TLancamentoData::SepararCaminho(nome, true), ultimo);
}

// Three entries are shown in the statement but four data lines are exported: one for the simple
// entry, three for the parts of the split one, none for the transfer.
void tst_TLancamentoController::exportarPersonalizado()
{
    const int banco = f.conta(QStringLiteral("Banco"));
    const int outra = f.conta(QStringLiteral("Outra"));
    // Nested three deep, so the full name A:B:C must come out as "A/ B" in one field and "C" in
    // the next.
    const int a = subcategoria(QStringLiteral("A"), 0);
    const int b = subcategoria(QStringLiteral("B"), a);
    const int c = subcategoria(QStringLiteral("C"), b);
    // A double quote in a name is doubled in its field.
    const int cc = ccusto(QStringLiteral("Obra \"Nova\""));
    recarregarNomes();
    // Taken from the real date, as the clock is pinned further down, once the statement is already
    // showing its rows.
    const QDate dia = QDate::currentDate().addDays(-2);
    // The amount needs a thousands separator, 1.234,50. The description has a quote and a
    // semicolon, yet the expected line contains no description at all.
    const int simples = f.lanc({.tipo = 1, .conta = banco, .data = dia, .valor = 1234.5,
                                .descricao = QStringLiteral("Diz \"oi\"; tchau")});
    f.exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :c, CCUSTO_ID = :cc where ID = :id"),
           {{QStringLiteral("c"), c}, {QStringLiteral("cc"), cc}, {QStringLiteral("id"), simples}});
    // An income of 60 split into 10 + 20 + 30. The 60 itself must not appear in the file, or the
    // amount would count twice.
    const int dividido = f.lanc({.tipo = 0, .conta = banco, .data = dia.addDays(1), .valor = 60});
    // Zero stands for no category and is stored as null; that part is still exported, with both
    // category fields empty.
    for (const auto &[cat, valor] : QList<QPair<int, double>>{{a, 10}, {c, 20}, {0, 30}})
        f.exec(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR)"
                              " values (gen_id(ID_GENERATOR, 1), :l, :c, :v)"),
               {{QStringLiteral("l"), dividido}, {QStringLiteral("c"), cat > 0 ? QVariant(cat) : QVariant()},
                {QStringLiteral("v"), valor}});
    // The parts were inserted by SQL, so the flag that marks the entry as split has to be set by
    // hand as well.
    f.exec(QStringLiteral("update LANCAMENTOS set TEM_DIVIDIDO = 1 where ID = :id"), {{QStringLiteral("id"), dividido}});
    // Counts as a row of the statement but is left out of the export.
    f.lanc({.tipo = 2, .conta = banco, .data = dia, .valor = 5, .contaTransf = outra});

    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Banco"));
    QCOMPARE(f.linhas(), 3);
    // Fixes the date in the suggested file name: 5 March 2024 gives 05032024.
    Relogio::Fixar(QDate(2024, 3, 5));
    const QString arquivo = desktop() + QStringLiteral("Lancamentos_05032024.csv");
    KitFakeFileChooser chooser;
    chooser.Preset(arquivo);
    KitTestResponder user;
    // Yes is the button captioned "Abrir o arquivo", so this answer is what makes the file open in
    // the shell check below.
    user.Yes(QStringLiteral("Dados exportados para o arquivo:"));
    KitFakeShell shell;
    QVERIFY(fr->actExportarPersonalizado->isEnabled());
    fr->actExportarPersonalizado->trigger();

    QCOMPARE(chooser.Requests().size(), 1);
    QCOMPARE(chooser.Requests().first().title, QStringLiteral("Exportação Personalizada para CSV"));
    // The chooser was offered the full path, dated name included, not just the folder.
    QCOMPARE(chooser.Requests().first().directory, arquivo);
    QCOMPARE(user.Requests().size(), 1);
    QCOMPARE(user.Last().secondText, arquivo);
    QCOMPARE(user.Last().caption(kit::MessageButton::Confirm), QStringLiteral("Abrir o arquivo"));
    QCOMPARE(shell.OpenedUrls, QList<QUrl>{QUrl::fromLocalFile(arquivo)});

    QByteArray bytes;
    const QStringList linhas = linhasDoArquivo(arquivo, &bytes);
    // Windows-1252, no byte-order mark, CR LF.
    QVERIFY(bytes.startsWith(QByteArray("\"Lan\xe7" "amento\";")));
    QVERIFY(bytes.endsWith("\r\n"));
    const QString data = dia.toString(QStringLiteral("dd/MM/yyyy"));
    const QString data2 = dia.addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    // The expense comes first, being a day older. It is marked "S" and the income parts "R", and
    // each part repeats the date of its entry. The cost centre's quotes are doubled inside the
    // field.
    QCOMPARE(linhas, (QStringList{
                         Cabecalho,
                         "\"S\";\"Obra \"\"Nova\"\"\";\"\";\"A/ B\";\"C\";\"Despesa\";\"" + data + "\";\"1.234,50\"",
                         "\"R\";\"\";\"\";\"A\";\"\";\"Receita\";\"" + data2 + "\";\"10,00\"",
                         "\"R\";\"\";\"\";\"A/ B\";\"C\";\"Receita\";\"" + data2 + "\";\"20,00\"",
                         "\"R\";\"\";\"\";\"\";\"\";\"Receita\";\"" + data2 + "\";\"30,00\"",
                     }));
    // Any busy cursor set during the export must be gone by now.
    QVERIFY(!QApplication::overrideCursor());
}

// One transfer leaves the account and one enters it. Both directions are skipped, which leaves a
// file with the header alone.
void tst_TLancamentoController::exportarSoTransferencias()
{
    const int banco = f.conta(QStringLiteral("Banco"));
    const int outra = f.conta(QStringLiteral("Outra"));
    f.lanc({.tipo = 2, .conta = banco, .valor = 5, .contaTransf = outra});
    f.lanc({.tipo = 2, .conta = outra, .valor = 7, .contaTransf = banco});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Banco"));
    QCOMPARE(f.linhas(), 2);
    const QString arquivo = desktop() + QStringLiteral("so.csv");
    KitFakeFileChooser chooser;
    chooser.Preset(arquivo);
    KitTestResponder user;
    // Declining to open the file doesn't undo the export: the file is there, but nothing reaches
    // the shell.
    user.No(QStringLiteral("Dados exportados para o arquivo:"));
    KitFakeShell shell;
    fr->actExportarPersonalizado->trigger();
    QCOMPARE(linhasDoArquivo(arquivo), QStringList{Cabecalho});
    QVERIFY(shell.OpenedUrls.isEmpty());

    // Cancelled: nothing written, nothing said.
    chooser.PresetCancel();
    // Called on the controller directly, because the action gives no result to check. The message
    // count stays at 1, from the export above.
    QVERIFY(!LancamentoController->ExportarParaPersonalizado());
    QCOMPARE(user.Requests().size(), 1);
}

void tst_TLancamentoController::exportarFalhaAvisa()
{
    const int banco = f.conta(QStringLiteral("Banco"));
    f.lanc({.tipo = 1, .conta = banco, .valor = 5});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Banco"));
    // A file standing where the folder should be: no one can write there.
    const QString pasta = desktop() + QStringLiteral("ocupado");
    {
        // Opening for writing creates the file, and the end of the block closes it. It stays on
        // disk as a plain file, so a path that goes through it can't be created.
        QFile ocupado(pasta);
        QVERIFY(ocupado.open(QIODevice::WriteOnly));
    }
    const QString arquivo = pasta + QStringLiteral("/x.csv");
    KitFakeFileChooser chooser;
    chooser.Preset(arquivo);
    KitTestResponder user;
    user.Ok(QStringLiteral("Ocorreu um erro ao exportar para personalizdao."));
    KitFakeShell shell;
    fr->actExportarPersonalizado->trigger();
    // A single message, the warning: the notice of a successful export must not follow a failure.
    QCOMPARE(user.Requests().size(), 1);
    QCOMPARE(user.Last().kind, kit::MessageKind::Warning);
    QVERIFY(shell.OpenedUrls.isEmpty());
    // The cursor has to be restored on the failure path as well.
    QVERIFY(!QApplication::overrideCursor());
}

// Follows one category list through its default period, a wider period typed by hand, and a move
// of three rows that is first refused and then confirmed.
void tst_TLancamentoController::listaDaCategoriaEMudarPara()
{
    const int banco = f.conta(QStringLiteral("Banco"));
    const int mercado = subcategoria(QStringLiteral("Mercado"), 0);
    const int feira = subcategoria(QStringLiteral("Feira"), 0);
    recarregarNomes();
    const QDate hoje(2024, 3, 15);
    // Pinned before the list opens, because its default period is worked out from today's date.
    Relogio::Fixar(hoje);
    // In date order: ids[0] is the last day of 2023, just outside the default period, and ids[1]
    // to ids[3] fall within it, ids[3] on its very last day.
    QList<int> ids;
    for (const auto &[d, v] : QList<QPair<QDate, double>>{
             {QDate(2023, 12, 31), 1}, {QDate(2024, 1, 1), 2}, {QDate(2024, 2, 10), 3}, {QDate(2024, 3, 15), 4}}) {
        const int id = f.lanc({.tipo = 1, .conta = banco, .data = d, .valor = v});
        f.exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :c where ID = :id"),
               {{QStringLiteral("c"), mercado}, {QStringLiteral("id"), id}});
        ids << id;
    }
    // An income in the same category, dated between ids[2] and ids[3], to check the order and the
    // contrast in colour.
    const int receita = f.lanc({.tipo = 0, .conta = banco, .data = QDate(2024, 3, 1), .valor = 9});
    f.exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :c where ID = :id"),
           {{QStringLiteral("c"), mercado}, {QStringLiteral("id"), receita}});

    // The ids in the dataset's current row order. It reads the live data, so call it again after
    // each reload and only while the list is open.
    const auto ids0 = [] {
        QList<int> out;
        const TDataSet &ds = LancamentoData->qrLancPorCategoria;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, ds.fieldByName(QStringLiteral("ID")).index()).toInt();
        return out;
    };
    KitTestResponder user;
    // The callbacks run in order: the list, the dialog that its "Mudar para" button opens on top,
    // then the list again once that dialog has closed.
    QVERIFY(kittest::DriveSequence(
        [&] { LancamentoController->VerLancamentosDeCategoria(0, mercado, QStringLiteral("Mercado")); },
        {[&](QWidget *d) {
             QCOMPARE(d->windowTitle(), QStringLiteral("Plano de Conta"));
             QCOMPARE(Find<QLabel>(d, "lbNomeCategoria")->text(), QStringLiteral("Mercado"));
             // On 15 March: from 1 January to today.
             QCOMPARE(Find<QDateEdit>(d, "edtDe")->date(), QDate(2024, 1, 1));
             QCOMPARE(Find<QDateEdit>(d, "edtAte")->date(), hoje);
             // Both ends of the period are included: 1 January and 15 March are listed, 31
             // December is not.
             QCOMPARE(ids0(), (QList<int>{ids[1], ids[2], receita, ids[3]}));
             auto *grade = Find<kit::GridView>(d, "tbvLancamentos");
             // Expenses are dark red; incomes keep the grid's colour.
             const auto cor = [&](int id) {
                 // The style function takes a row position, not an id, so the id is looked up
                 // first. No style, or one without a colour, gives an invalid QColor, meaning the
                 // grid's default.
                 const QList<int> lista = ids0();
                 const auto st = grade->ContentStyle()(int(lista.indexOf(id)), grade->Column(0));
                 return st ? st->textColor : QColor();
             };
             QCOMPARE(cor(ids[1]), QColor(185, 0, 0));
             QVERIFY(!cor(receita).isValid());

             // "Aplicar" reloads for the dates typed.
             Find<QDateEdit>(d, "edtDe")->setDate(QDate(2023, 12, 1));
             clicar(d, "btAplicar");
             QCOMPARE(ids0().size(), 5);

             // Three rows selected and moved to "Feira".
             QTreeView *tree = grade->Tree();
             tree->clearSelection();
             // A record's position in the dataset is turned into an index of the grid's model
             // before selecting. The Select flag adds to the selection, so the three rows build up
             // instead of replacing one another.
             for (int id : {ids[0], ids[1], ids[2]}) {
                 const QModelIndex i = grade->GroupModel()->IndexOfRecord(int(ids0().indexOf(id)));
                 tree->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
             }
             // These answers are used up in the next dialog, but must be queued now: the click
             // below opens it and returns after it has closed. The same question is asked twice,
             // once for each click on "Alterar".
             user.No(QStringLiteral("Tem certeza que quer alterar o Plano de Conta dos lançamentos selecionados?"))
                 .Yes(QStringLiteral("Tem certeza que quer alterar o Plano de Conta dos lançamentos selecionados?"))
                 .Ok(QStringLiteral("Plano de Conta alterado com sucesso!"));
             clicar(d, "btMudarPara");
         },
         [&](QWidget *m) {
             QCOMPARE(m->windowTitle(), QStringLiteral("Mudar Plano de Conta"));
             QCOMPARE(Find<QLabel>(m, "lbAtual")->text(), QStringLiteral("Plano de Conta atual"));
             auto *lkp = Find<TkxDBExtLookupComboBox>(m, "lkpPlanoConta");
             // The dialog opens on the category the rows already have.
             QCOMPARE(lkp->EditValue().toInt(), mercado);
             lkp->SetEditValue(feira);
             // The first answer (No) keeps the dialog open; the second takes the choice.
             clicar(m, "btAlterar");
             QVERIFY(m->isVisible());
             clicar(m, "btAlterar");
         },
         [&](QWidget *d) {
             // Reloaded: the three rows left the list.
             QCOMPARE(ids0(), (QList<int>{receita, ids[3]}));
             clicar(d, "btFechar");
         }}));
    QCOMPARE(user.Pending(), 0);
    // Request 1 is the second time the question was asked, the one answered Yes.
    QCOMPARE(user.Requests().at(1).secondText, QStringLiteral("Esta operação não poderá ser desfeita."));
    for (int id : {ids[0], ids[1], ids[2]})
        QCOMPARE(f.valor("select PLANCONTA_ID from LANCAMENTOS where ID = :id", {{"id", id}}).toInt(), feira);
    QCOMPARE(f.valor("select PLANCONTA_ID from LANCAMENTOS where ID = :id", {{"id", ids[3]}}).toInt(), mercado);
    // Closing the list also closes its dataset.
    QVERIFY(!LancamentoData->qrLancPorCategoria.active());
}

// The first argument chooses what is listed: 1 for a cost centre here, 0 for a category in the
// test above.
void tst_TLancamentoController::mudarCentroDeCusto()
{
    const int banco = f.conta(QStringLiteral("Banco"));
    const int obra = ccusto(QStringLiteral("Obra"));
    const int id = f.lanc({.tipo = 1, .conta = banco, .valor = 8});
    f.exec(QStringLiteral("update LANCAMENTOS set CCUSTO_ID = :c where ID = :id"),
           {{QStringLiteral("c"), obra}, {QStringLiteral("id"), id}});
    KitTestResponder user;
    QVERIFY(kittest::DriveSequence(
        [&] { LancamentoController->VerLancamentosDeCategoria(1, obra, QStringLiteral("Obra")); },
        {[&](QWidget *d) {
             QCOMPARE(d->windowTitle(), QStringLiteral("Centro de Custos"));
             auto *grade = Find<kit::GridView>(d, "tbvLancamentos");
             QCOMPARE(grade->RecordCount(), 1);
             grade->Tree()->selectAll();
             // The same cost centre: the update runs and success is still reported.
             user.Yes(QStringLiteral("Tem certeza que quer alterar o Centro de Custo dos lançamentos selecionados?"))
                 .Ok(QStringLiteral("Centro de Custos alterado com sucesso!"));
             clicar(d, "btMudarPara");
         },
         [&](QWidget *m) {
             QCOMPARE(m->windowTitle(), QStringLiteral("Mudar Centro de Custo"));
             // Opens on the current cost centre, and the test confirms it without choosing
             // another.
             QCOMPARE(Find<TkxDBExtLookupComboBox>(m, "lkpCCusto")->EditValue().toInt(), obra);
             // Both modes share this dialog; the category field is hidden in this one.
             QVERIFY(Find<TkxDBExtLookupComboBox>(m, "lkpPlanoConta")->isHidden());
             clicar(m, "btAlterar");
         },
         [&](QWidget *d) {
             // The row stays listed because its cost centre didn't change. With a different one it
             // would have left, as in the category test.
             QCOMPARE(Find<kit::GridView>(d, "tbvLancamentos")->RecordCount(), 1);
             clicar(d, "btFechar");
         }}));
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(f.valor("select CCUSTO_ID from LANCAMENTOS where ID = :id", {{"id", id}}).toInt(), obra);
}

// The list is opened from inside the category editor, so the steps are the editor, the list on top
// of it, and the editor once more to cancel it.
void tst_TLancamentoController::verLancamentosDoEditor()
{
    const int pai = subcategoria(QStringLiteral("Casa"), 0);
    // A child of Casa, so that the heading can tell the full name from the short one.
    const int mercado = subcategoria(QStringLiteral("Mercado"), pai);
    recarregarNomes();
    // The dataset is opened by hand before EditarPlanConta is called on it.
    CategoriaData->qrPlanConta.open();
    QVERIFY(kittest::DriveSequence([&] { CategoriaData->EditarPlanConta(mercado); },
                                   {[&](QWidget *editor) {
                                        auto *bt = Find<TznButton>(editor, "btVerLancamentos");
                                        QVERIFY(bt->isEnabled());
                                        clicar(editor, "btVerLancamentos");
                                    },
                                    [&](QWidget *lista) {
                                        // Checks the class of the dialog, so another window
                                        // opening in its place would fail here and not at a
                                        // missing label.
                                        QVERIFY(qobject_cast<TConsultarLancCategoriaForm *>(lista));
                                        // The heading is the category's full name.
                                        QCOMPARE(Find<QLabel>(lista, "lbNomeCategoria")->text(),
                                                 QStringLiteral("Casa:Mercado"));
                                        clicar(lista, "btFechar");
                                    },
                                    [&](QWidget *editor) { clicar(editor, "btnCancelar"); }}));
}

QTEST_MAIN(tst_TLancamentoController)
#include "tst_TLancamentoController.moc"
