// The accounts screen as a new user sees it, offscreen through the real window: three
// accounts and a month of entries, at the window's default size and at 1366×768. Every
// account name shows, the statement's money columns need no scrolling at 1366×768, the
// header text is whole, the splitter keeps the screen beside the side bar and the biggest
// amounts fit their boxes. A picture is kept when TALVORO_SHOT_DIR names a folder.

#include "KitTestResponder.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "accounts/ui/TContasFrame.h"
#include "app/App.InitMod.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/znFilterEdit.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// Binds each map entry to the parameter of the same name, runs the statement and commits at once.
// The retaining commit keeps the transaction usable, so calls can follow one another and the
// screens opened later read the rows.
void executar(const QString &sql, const QVariantMap &p = {})
{
    fb::Statement st(Connection->Database(), Connection->Transaction());
    st.prepare(sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    Connection->Transaction().commitRetaining();
}

// Takes the account type with the lowest ID among those of the given SUB_TIPO and returns the new
// account's ID, which callers need to attach entries to it.
int novaConta(const QString &nome, int subTipo)
{
    const int id = Connection->IdGenerator();
    executar(QStringLiteral("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                            " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA, EMITE_BOLETO, SOMA_SALDO)"
                            " values (:id, (select first 1 ID from TIPOCONTA where SUB_TIPO = :sub order by ID),"
                            " :nome, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1)"),
             {{"id", id}, {"sub", subTipo}, {"nome", nome}});
    return id;
}

// The amount is passed positive for both kinds; tipo gives the direction, 0 for money in and 1 for
// money out. Status, origin and the other flags are fixed, so the entries differ just in what the
// caller passes.
void novoLanc(int conta, int tipo, const QString &descricao, double valorLanc, const QDate &data)
{
    executar(QStringLiteral("insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, STATUS, DATA, VALOR, COTACAO,"
                            " TRANSFERENCIA, TIPO_ORIGEM, RES_FATURA, TEM_DIVIDIDO, IMPORTADO, RECONCILIADO)"
                            " values (:id, :conta, :tipo, :descricao, 0, :data, :valor, 1, 0, 0, 0, 0, 0, 0)"),
             {{"id", Connection->IdGenerator()}, {"conta", conta}, {"tipo", tipo}, {"descricao", descricao},
              {"data", data}, {"valor", valorLanc}});
}

// The whole text of a label shows inside it.
bool cabe(const QLabel *l)
{
    // A hidden label counts as not fitting, so a check cannot pass on a label that never showed.
    // The text is measured as a single line against the width left inside frame and margins.
    return l->isVisible() && l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width();
}

// Gives a widget's rectangle in its window's coordinates, so that widgets with different parents
// can be compared directly.
QRect noJanela(const QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

} // namespace

// Each test calls abrir for a fresh run of the program, sets a size or a splitter position, and
// lets the conferir helpers measure the real widgets. The members hold that one run, and cleanup
// ends it before the next test or data row.
class tst_ContasTela : public QObject
{
    Q_OBJECT

private:
    // Holds the folders the program works in. QTemporaryDir deletes them when destroyed, so it
    // must outlive the run.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<KitTestResponder> m_user;
    // This pointer and m_contas are valid just for the current run; abrir sets both again.
    TTalvoroMainForm *m_janela = nullptr;
    TContasFrame *m_contas = nullptr;
    // The account names as stored in the table, which conferirLista and nomesAcessiveis expect to
    // find on the screen.
    QStringList m_nomes;

    // Starts the program with the given stored list width (0: none) and opens the accounts.
    void abrir(int larguraGuardada, const std::function<void()> &dados = {})
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(programa::PrepararPastas(*m_root));
        m_user = std::make_unique<KitTestResponder>();
        QVERIFY(programa::Iniciar());
        // Stored once the program's settings exist but before the click that opens the accounts,
        // so the width is already there when the screen is first used.
        if (larguraGuardada > 0)
            Settings->StoreIntUserProp("Contas", "ListWidth", larguraGuardada);

        // Three accounts and a month of entries on the bank account.
        const int banco = novaConta(QStringLiteral("Banco do Brasil"), 1);
        novaConta(QStringLiteral("Poupança da Família"), 3);
        const QDate hoje = QDate::currentDate();
        novoLanc(banco, 0, QStringLiteral("Salário"), 6500, hoje.addDays(-28));
        const QStringList gastos = {"Aluguel", "Supermercado", "Farmácia", "Combustível", "Energia elétrica",
                                    "Internet", "Restaurante", "Padaria", "Água", "Academia"};
        // Ten expenses two days apart, from 26 to 8 days ago, growing from 80,00 to 417,50. They
        // add up to 2.487,50, which leaves 4.012,50 of the salary.
        for (int i = 0; i < gastos.size(); ++i)
            novoLanc(banco, 1, gastos.at(i), 80 + 37.5 * i, hoje.addDays(-26 + 2 * i));
        // Extra rows go in here because the connection is open by now, while the names have not
        // been read and the accounts screen has not been opened.
        if (dados)
            dados();
        m_nomes.clear();
        // Reading the names back from the table also brings in accounts this helper did not add,
        // such as the new file's own wallet and those created by dados.
        const auto linhas = fb::queryRows(Connection->Database(), Connection->Transaction(), "select NOME from CONTA");
        for (const QVariantList &l : linhas)
            m_nomes << l.value(0).toString();

        m_janela = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(m_janela);
        m_janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_janela));
        QTest::mouseClick(m_janela->BotaoModulo(11), Qt::LeftButton);
        m_contas = qobject_cast<TContasFrame *>(m_janela->Frame());
        QVERIFY(m_contas && m_contas->isVisible());
        selecionar(QStringLiteral("Banco do Brasil"));
    }

    // Focuses the row by name, as a user's choice would. The header label is the proof that the
    // screen followed; it also makes the test fail when no row has that name.
    void selecionar(const QString &nome)
    {
        kit::GridView *lista = m_contas->tbvListConta;
        for (int r : lista->RecordIndexes())
            if (lista->Value(r, "NOME").toString() == nome)
                lista->SetFocusedRecordIndex(r);
        QCOMPARE(m_contas->lbNomeConta->text(), nome);
    }

    // Layout requests chain from a child to its parents over several passes of the loop.
    static void assentar()
    {
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
    }

    void fotografar(const QString &nome)
    {
        // Without the variable the tests run the same and write nothing; with it, a picture that
        // cannot be saved fails the test.
        const QString pasta = qEnvironmentVariable("TALVORO_SHOT_DIR");
        if (pasta.isEmpty())
            return;
        assentar();
        QVERIFY(m_janela->grab().save(QDir(pasta).filePath(nome)));
    }

    // The screen sits beside the side bar, inside the window; the list shows every name.
    void conferirLista()
    {
        assentar();
        // QRect::right() is the last pixel inside the rectangle, not the one after it: a window
        // 1366 wide ends at 1365, hence the strict comparison with width() below. The statement's
        // edge is allowed one pixel more.
        const QRect tela = noJanela(m_contas);
        QVERIFY2(tela.left() >= noJanela(m_janela->pnBkSideBar).right(), "the screen slid under the side bar");
        QVERIFY(tela.right() < m_janela->width());
        const QRect direita = noJanela(m_contas->pnLancamentos);
        QVERIFY2(direita.right() <= tela.right() + 1, "the statement runs past the window");

        kit::GridView *lista = m_contas->tbvListConta;
        QTreeView *arvore = lista->Tree();
        const QFontMetrics fm(arvore->font());
        QHeaderView *h = arvore->header();
        const int colNome = h->sectionSize(0);
        // The name takes the width the other columns leave.
        int outras = 0;
        for (int i = 1; i < h->count(); ++i)
            outras += h->isSectionHidden(i) ? 0 : h->sectionSize(i);
        // Two pixels of slack are allowed: in a viewport of 280, columns adding up to 278 pass and
        // 277 fail. A larger gap would mean the name column is not taking the spare width.
        QVERIFY2(colNome + outras >= arvore->viewport()->width() - 2,
                 qPrintable(QStringLiteral("%1 + %2 in %3").arg(colNome).arg(outras).arg(arvore->viewport()->width())));
        // Each account's name whole in its cell (child rows are indented).
        QStringList vistos;
        // A std::function lets the lambda call itself for child rows. Rows whose text is no
        // account name, such as the groups, are not measured here, but their children are still
        // visited.
        std::function<void(const QModelIndex &)> visitar = [&](const QModelIndex &pai) {
            for (int r = 0; r < arvore->model()->rowCount(pai); ++r) {
                const QModelIndex i = arvore->model()->index(r, 0, pai);
                const QString texto = i.data().toString();
                if (m_nomes.contains(texto)) {
                    vistos << texto;
                    // The 8 pixels leave room for the cell's padding. visualRect is already
                    // narrowed by the indentation and is empty for a row inside a collapsed group,
                    // so an account folded out of sight fails too.
                    QVERIFY2(fm.horizontalAdvance(texto) + 8 <= arvore->visualRect(i).width(),
                             qPrintable(QStringLiteral("%1 in %2").arg(texto).arg(arvore->visualRect(i).width())));
                }
                visitar(i);
            }
        };
        visitar(QModelIndex());
        // An account absent from the tree would never reach the width check above, so the count is
        // what catches it.
        QCOMPARE(vistos.size(), m_nomes.size());
        // The group rows carry their names too.
        const QModelIndex grupo = arvore->model()->index(0, 0);
        QVERIFY(!grupo.data().toString().isEmpty());
        QVERIFY2(fm.horizontalAdvance(grupo.data().toString()) + 8 <= arvore->visualRect(grupo).width(),
                 qPrintable(grupo.data().toString()));
        QVERIFY(!arvore->horizontalScrollBar()->isVisible());
    }

    // The header's account name and "Extrato: ..." text are whole and clear of the search box.
    void conferirCabecalho()
    {
        // The filter rows stay inside their bar, above the toolbar.
        for (const char *grupo : {"pnPeriodos", "pnExibir"}) {
            const QWidget *g = m_contas->pnFiltros->findChild<QWidget *>(QString::fromLatin1(grupo));
            QVERIFY(g && g->isVisible());
            // geometry() is relative to the parent widget, so for a group placed directly in the
            // bar it compares with the bar's own rect().
            QVERIFY2(m_contas->pnFiltros->rect().contains(g->geometry()), grupo);
        }
        QLabel *extrato = m_contas->lbExtrato;
        QVERIFY2(cabe(extrato), qPrintable(extrato->text()));
        QVERIFY(extrato->text().contains(QStringLiteral("desde ")));
        const QRect caixa = noJanela(m_contas->edtPesquisa);
        // The label and the search box are both taken in window coordinates, since they need not
        // share a parent.
        QVERIFY2(!noJanela(extrato).intersects(caixa), "the search box covers the statement's text");
    }

private slots:
    // Runs before every test function and every data row, so none of them starts the program
    // without the template file.
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
    }
    // Runs after a failed check too. The program ends first, while the responder and the folders
    // it uses still exist; releasing them earlier would pull them from under a running program.
    void cleanup()
    {
        programa::Encerrar();
        m_user.reset();
        m_root.reset();
    }

    void larguraPadraoDaJanela()
    {
        abrir(0);
        // With no stored width the list opens at 285, the same value larguraGuardada expects in
        // place of an unusable one.
        QCOMPARE(m_contas->pnContas->width(), 285);
        conferirLista();
        conferirCabecalho();
        fotografar(QStringLiteral("contas-janela-padrao.png"));
    }

    void tela1366x768()
    {
        abrir(0);
        m_janela->resize(1366, 768);
        // The layouts follow the new size through events, so these must be processed before
        // anything is measured.
        QApplication::processEvents();
        conferirLista();
        conferirCabecalho();
        // Every money column and C/D without scrolling.
        QTreeView *extrato = m_contas->tbvListLancamentos->Tree();
        QHeaderView *h = extrato->header();
        QStringList vistos;
        for (int secao = 0; secao < h->count(); ++secao) {
            const kit::GridColumn *c = m_contas->tbvListLancamentos->ColumnAtPosition(secao);
            if (!c || !QStringList({"Receita", "Despesa", "Saldo", "TipoStr"}).contains(c->FieldName()))
                continue;
            vistos << c->FieldName();
            // The section's right edge in the viewport: a column starting at 900 and 90 wide needs
            // a viewport of at least 990.
            QVERIFY2(h->sectionViewportPosition(secao) + h->sectionSize(secao) <= extrato->viewport()->width(),
                     qPrintable(c->FieldName()));
        }
        // Columns are picked by field name, so one that is missing would simply be skipped by the
        // loop; all four must have been measured.
        QCOMPARE(vistos.size(), 4);
        QVERIFY(!extrato->horizontalScrollBar()->isVisible());
        fotografar(QStringLiteral("contas-1366x768.png"));
    }

    void larguraGuardada_data()
    {
        QTest::addColumn<int>("guardada");
        QTest::addColumn<int>("esperada");
        // A stored 40 is too narrow to read and gives way to the default 285, while 340 is kept as
        // it is.
        QTest::addRow("a width that hides the names") << 40 << 285;
        QTest::addRow("a usable width") << 340 << 340;
    }
    void larguraGuardada()
    {
        QFETCH(int, guardada);
        QFETCH(int, esperada);
        abrir(guardada);
        m_janela->resize(1366, 768);
        QApplication::processEvents();
        QCOMPARE(m_contas->pnContas->width(), esperada);
        conferirLista();
    }

    // Dragging the splitter to either end keeps the screen in the window, beside the side bar.
    void arrastarDivisor()
    {
        abrir(0);
        QSplitter *divisor = m_contas->spContas;
        for (int esquerda : {5000, 0}) {
            // Both requests are extremes whose parts add up to the splitter's width: at 1100 they
            // are {5000, -3900} and then {0, 1100}. The splitter must bring them back to sizes
            // that leave both panes visible.
            divisor->setSizes({esquerda, divisor->width() - esquerda});
            QApplication::processEvents();
            const QRect tela = noJanela(m_contas);
            QVERIFY(tela.left() >= noJanela(m_janela->pnBkSideBar).right());
            QVERIFY(noJanela(m_contas->pnLancamentos).right() <= tela.right() + 1);
            QVERIFY(divisor->sizes().value(0) > 0 && divisor->sizes().value(1) > 0);
        }
    }

    // A screen reader reads each entry of the account list as its own text.
    void nomesAcessiveis()
    {
        abrir(0);
        QTreeView *arvore = m_contas->tbvListConta->Tree();
        QStringList textos;
        // Collects the texts with each parent before its children, the order in which an expanded
        // tree shows its rows.
        std::function<void(const QModelIndex &)> visitar = [&](const QModelIndex &pai) {
            for (int r = 0; r < arvore->model()->rowCount(pai); ++r) {
                const QModelIndex i = arvore->model()->index(r, 0, pai);
                textos << i.data().toString();
                visitar(i);
            }
        };
        visitar(QModelIndex());
        QAccessibleInterface *lista = QAccessible::queryAccessibleInterface(arvore);
        QVERIFY(lista && lista->tableInterface());
        QStringList nomes;
        // The accessible table numbers the visible rows from the top. A row without a cell adds
        // nothing, which leaves the list short and makes the comparison below fail.
        for (int r = 0; r < lista->tableInterface()->rowCount(); ++r)
            if (QAccessibleInterface *celula = lista->tableInterface()->cellAt(r, 0))
                nomes << celula->text(QAccessible::Name);
        // Comparing whole lists checks the group rows and the order as well, not just that each
        // name occurs somewhere.
        QCOMPARE(nomes, textos);
        for (const QString &nome : m_nomes)
            QVERIFY2(nomes.contains(nome), qPrintable(nome));
    }

    // Twelve digits and the cents in every summary box and total.
    void valoresGrandes()
    {
        abrir(0, [] {
            const int rica = novaConta(QStringLiteral("Reserva"), 1);
            novoLanc(rica, 0, QStringLiteral("Aporte"), 999999999999.99, QDate::currentDate().addDays(-3));
            novoLanc(rica, 1, QStringLiteral("Resgate"), 999999999999.99, QDate::currentDate().addDays(-2));
            novoLanc(rica, 0, QStringLiteral("Aporte"), 999999999999.99, QDate::currentDate().addDays(-1));
        });
        // abrir leaves the bank account selected, so the large one has to be chosen before its
        // boxes are read.
        selecionar(QStringLiteral("Reserva"));
        // The list is built before the first resize, so its first entry is the size the window
        // opened with.
        for (QSize tamanho : {m_janela->size(), QSize(1366, 768)}) {
            m_janela->resize(tamanho);
            QApplication::processEvents();
            QCOMPARE(m_contas->lbSaldo->text(), QStringLiteral("999.999.999.999,99"));
            // The check is retried for a while, because a label may reach its final width some
            // passes of the event loop after the resize.
            for (QLabel *l : {m_contas->lbSaldo, m_contas->lbDisponivel, m_contas->lbTotalCreditos,
                              m_contas->lbTotalDebitos, m_contas->lbSaldoTotal})
                QTRY_VERIFY2(cabe(l), qPrintable(l->objectName() + ": " + l->text()));
            // The list's balance column holds the value whole; the name keeps some room.
            QTreeView *arvore = m_contas->tbvListConta->Tree();
            // The amount is measured in bold, which is normally wider than the tree's plain font,
            // so the column has room for it in either weight.
            QFont negrito = arvore->font();
            negrito.setBold(true);
            QVERIFY(QFontMetrics(negrito).horizontalAdvance(QStringLiteral("999.999.999.999,99"))
                    <= arvore->header()->sectionSize(1));
            QVERIFY(arvore->header()->sectionSize(0) >= 60);
        }
        // Taken after the loop, so the picture shows the 1366×768 size.
        fotografar(QStringLiteral("contas-valores-grandes.png"));
    }
};

QTEST_MAIN(tst_ContasTela)
#include "tst_ContasTela.moc"
