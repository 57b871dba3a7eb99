// The schedules screen (module 12) driven through the real main window on a copy of the
// template data file, the clock fixed on 10 May 2024: the navigation, the periods and the
// overdue windows, the groupings and their colours, the selection, the commands through the
// schedules module (the bulk settlement and the CSV import among them), the history, the
// layouts and chart settings kept per user, and the print preview. A picture of each view
// is kept when TALVORO_SHOT_DIR names a folder.

#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "reports/PdfTeste.h"
#include "app/App.Consts.h"
#include "app/App.InitMod.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "base/kxWindows.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/ui/TProgramacaoFrame.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QUrl>
#include <QtTest>

namespace {

// A Friday. The clock is fixed on it, so the dates written out in the expected titles, such as
// 12/05/2024 for the end of the week, hold on whatever day the tests run.
const QDate Hoje(2024, 5, 10);

// Runs one statement and commits it. A retaining commit makes the change permanent but keeps the
// transaction open, so the program sharing this connection can go on using it.
void executar(const QString &sql, const QVariantMap &params = {})
{
    fb::execSql(Connection->Database(), Connection->Transaction(), sql, params);
    Connection->Transaction().commitRetaining();
}

// Returns the first column of the first row. No row gives a null QVariant, which toInt turns into
// 0, so a check that expects 0 cannot tell a missing row from a zero.
QVariant valor(const QString &sql, const QVariantMap &params = {})
{
    const auto linhas = fb::queryRows(Connection->Database(), Connection->Transaction(), sql, params);
    return linhas.isEmpty() ? QVariant() : linhas.first().value(0);
}

int conta(const QString &nome)
{
    // Takes the id of a suitable account type from the data file instead of assuming one.
    const int tipo = valor(QStringLiteral("select first 1 ID from TIPOCONTA where SUB_TIPO = 1")).toInt();
    const int id = Connection->IdGenerator();
    executar(QStringLiteral("insert into CONTA (ID, NOME, TIPOCONTA_ID, MOEDA_ID, INATIVO, SHOW_LISTAS, SHOW_RES_FIN,"
                            " SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO) values (:id, :n, :t, 1, 0, 1, 1, 1, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("t"), tipo}});
    return id;
}

// A schedule: kind 0 receivable, 1 payable; frequency 1 once, 5 monthly.
int programacao(int tipo, int contaId, const QDate &venc, double v, int freq = 1, const QString &descricao = {})
{
    // The id also serves as the schedule's number, so the numbers differ without being counted.
    // The row is a single open schedule, installment 1 of 1, with no split. It is inserted
    // directly, past the editor and its checks, so overdue dates can be given freely.
    const int id = Connection->IdGenerator();
    executar(QStringLiteral(
                 "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VENCIMENTO, VALOR, FREQUENCIA_ID, NUMERO,"
                 " PARCELA, TEM_PARCELA, NUM_PARCELA, QTDE_PARCELAS, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO,"
                 " TEM_DIVIDIDO, DESCRICAO) values (:id, :t, 0, :c, :v, :val, :f, :id, 0, 0, 1, 1, 0, 0, 0, :d)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("t"), tipo}, {QStringLiteral("c"), contaId},
              {QStringLiteral("v"), venc}, {QStringLiteral("val"), v}, {QStringLiteral("f"), freq},
              {QStringLiteral("d"), descricao.isEmpty() ? QStringLiteral("Agendamento %1").arg(id) : descricao}});
    return id;
}

int transferencia(int de, int para, const QDate &venc, double v)
{
    // An open transfer that happens once. The tests use account 1, which the data file already
    // has, as the second account.
    const int id = Connection->IdGenerator();
    executar(QStringLiteral("insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, VENCIMENTO, VALOR, STATUS,"
                            " FREQUENCIA_ID, PARCELA, TEM_PARCELA, NUM_PARCELA, QTDE_PARCELAS, BAIXA_AUTOMATICA,"
                            " CONGELAR_BAIXA_AUTO) values (:id, :de, :para, :v, :val, 0, 1, 0, 0, 1, 1, 0, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("de"), de}, {QStringLiteral("para"), para},
              {QStringLiteral("v"), venc}, {QStringLiteral("val"), v}});
    return id;
}

// A settled payable: its transaction and settlement record; the transaction's id.
int baixa(int contaId, const QDate &data, double v, int status = 0)
{
    // Builds the three linked rows that a settlement consists of: the schedule marked as settled,
    // the transaction, and the history record that points to both. The status argument goes to the
    // transaction alone, and historico passes 2 for a cancelled one.
    const int prog = programacao(1, contaId, data, v);
    executar(QStringLiteral("update PROGRAMACAO set STATUS = 1 where ID = :id"), {{QStringLiteral("id"), prog}});
    const int lanc = Connection->IdGenerator();
    executar(QStringLiteral("insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, DATA, VALOR, COTACAO, TRANSFERENCIA,"
                            " RECONCILIADO, IMPORTADO, TEM_DIVIDIDO, RES_FATURA, DESCRICAO)"
                            " values (:id, 1, :s, :c, :d, :v, 1, 0, 0, 0, 0, 0, 'Pago')"),
             {{QStringLiteral("id"), lanc}, {QStringLiteral("s"), status}, {QStringLiteral("c"), contaId},
              {QStringLiteral("d"), data}, {QStringLiteral("v"), v}});
    // The amount and the date are each used twice, so the original and the paid amounts are equal
    // and the payment falls on the due date.
    executar(QStringLiteral("insert into HISTORICO_PROG (ID, PROGRAMACAO_ID, LANCAMENTO_ID, TIPO, CONTA_ID,"
                            " VALOR_ORIGINAL, VALOR_PAGO, VENCIMENTO, DATA_PAGAMENTO, DESCRICAO)"
                            " values (:id, :p, :l, 1, :c, :v, :v, :d, :d, 'Pago')"),
             {{QStringLiteral("id"), Connection->IdGenerator()}, {QStringLiteral("p"), prog},
              {QStringLiteral("l"), lanc}, {QStringLiteral("c"), contaId}, {QStringLiteral("v"), v},
              {QStringLiteral("d"), data}});
    // The transaction's id is returned, not the schedule's, because the history view's rows are
    // looked up by LANCAMENTO_ID.
    return lanc;
}

} // namespace

// Each test starts the whole program on its own data file, since the test itself calls abrir with
// the rows it needs. Views are then changed with item, rows chosen with linhaDe and selecionar,
// and results read from the grid in use or from the database. init cannot do the opening, because
// the data has to exist before the screen first loads.
class tst_TProgramacaoFrame : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<KitTestResponder> m_user;
    std::unique_ptr<GuardaDialogos<TProgramacaoData>> m_dialogos;
    // The window and the screen belong to the program, so these are plain pointers. cleanup clears
    // them after the program is shut down, and entrar renews the screen each time the module is
    // opened.
    TTalvoroMainForm *m_janela = nullptr;
    TProgramacaoFrame *m_tela = nullptr;
    // The id of the account that abrir creates. It stays at -1 until then, so a test must use it
    // inside the function passed to abrir, or later.
    int m_banco = -1;

    // Starts the program in a fixed order: the clock, the folders, the prompt responder, the
    // program, the data, and the window. The data comes before the module is opened, so the first
    // load of the screen already shows it.
    void abrir(const std::function<void()> &dados = {})
    {
        // The clock is stopped before the program starts, so nothing it works out at start-up can
        // see the real date.
        Relogio::Fixar(Hoje);
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(programa::PrepararPastas(*m_root));
        m_user = std::make_unique<KitTestResponder>();
        QVERIFY(programa::Iniciar());
        m_banco = conta(QStringLiteral("Banco"));
        // Runs after the account exists, because the functions passed in refer to m_banco.
        if (dados)
            dados();
        m_dialogos = std::make_unique<GuardaDialogos<TProgramacaoData>>();
        m_janela = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(m_janela);
        // A fixed size keeps the layout the same from one machine to another, which matters for
        // the clicks, the chart's height and the pictures.
        m_janela->resize(1280, 760);
        m_janela->show();
        // Mouse clicks need a window that is really on screen, so the first click waits until it
        // has been exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_janela));
        entrar();
    }

    // Opens the schedules module by its button and takes the screen from the main window anew. A
    // pointer kept from an earlier visit must not be used again.
    void entrar()
    {
        TznButton *bt = m_janela->BotaoModulo(12);
        QVERIFY(bt && bt->isEnabled());
        QTest::mouseClick(bt, Qt::LeftButton);
        m_tela = qobject_cast<TProgramacaoFrame *>(m_janela->Frame());
        QVERIFY(m_tela && m_tela->isVisible());
    }

    // Leaves by opening module 11. m_tela is not renewed here, so entrar has to be called before
    // the screen is used again.
    void sair() { QTest::mouseClick(m_janela->BotaoModulo(11), Qt::LeftButton); }

    // Chooses a view by the tag of its button: 100 to 103, 200 and 201, and the negative tags -1
    // and -2 for the full list and the cancelled schedules.
    void item(int anItem) { QTest::mouseClick(m_tela->nbiItens.value(anItem), Qt::LeftButton); }

    // Different views use different grids, so the grid is asked for each time. A pointer kept
    // across item could refer to one no longer shown.
    kit::GridView *grade() const { return m_tela->GradeAtual(); }

    // The ids of the rows shown, in their order.
    QList<int> ids() const
    {
        // The projection keeps the schedule's id in Programacao_ID, since one schedule can have
        // several rows there. The other grids are read by ID.
        const QString campo = m_tela->GradeAtual() == m_tela->tbvResumoProg ? QStringLiteral("Programacao_ID")
                                                                            : QStringLiteral("ID");
        QList<int> out;
        for (int r : grade()->RecordIndexes())
            out << grade()->Value(r, campo).toInt();
        return out;
    }

    // Finds the first projection row of a schedule, or returns -1. A repeating schedule has
    // several rows with the same id and the first is returned. Transfers appear in the same column
    // with kind 2, so a kind can be given as well; -1 accepts any kind.
    int linhaDe(int anId, int aTipo = -1) const
    {
        for (int r : grade()->RecordIndexes())
            if (grade()->Value(r, QStringLiteral("Programacao_ID")).toInt() == anId
                && (aTipo < 0 || grade()->Value(r, QStringLiteral("Tipo")).toInt() == aTipo))
                return r;
        return -1;
    }

    // Selects the projection rows (record indexes), the first one focused.
    void selecionar(const QList<int> &aLinhas)
    {
        // The list must not be empty, as its first entry becomes the focused row. All the rows are
        // gathered into one selection, so the screen can react to the complete set at once.
        QTreeView *t = m_tela->tbvResumoProg->Tree();
        QItemSelection sel;
        for (int r : aLinhas) {
            const QModelIndex i = m_tela->tbvResumoProg->GroupModel()->IndexOfRecord(r);
            sel.select(i, i);
        }
        // Moving the focus normally changes the selection too. NoUpdate prevents this, and the
        // next statement then replaces the selection with whole rows.
        t->selectionModel()->setCurrentIndex(m_tela->tbvResumoProg->GroupModel()->IndexOfRecord(aLinhas.first()),
                                             QItemSelectionModel::NoUpdate);
        t->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private slots:
    void init()
    {
        // Skipping here spares each test from failing at start-up when there is no data file to
        // copy.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
    }

    // Takes things down in the reverse order of abrir. The program is closed before the temporary
    // folder holding its files is removed, and the clock is released after that.
    void cleanup()
    {
        m_dialogos.reset();
        // The count is taken while the responder exists but compared at the very end, because a
        // failed comparison returns at once and would skip the rest of the clean-up. A test that
        // was skipped before abrir has no responder.
        const int pendentes = m_user ? m_user->Pending() : 0;
        programa::Encerrar();
        m_tela = nullptr;
        m_janela = nullptr;
        m_user.reset();
        m_root.reset();
        Relogio::Soltar();
        QCOMPARE(pendentes, 0);
    }

    void navegacao()
    {
        int prog = -1;
        abrir([&] { prog = programacao(1, m_banco, Hoje.addDays(3), 50); });
        // The items in their order, the separator after the transfers.
        QList<int> ordem;
        auto lay = m_tela->nvbProgramacao->findChildren<QToolButton *>(QStringLiteral("nbi"));
        // findChildren returns the buttons in the order of the object tree, which need not be the
        // order on screen. Sorting by vertical position compares what the user sees.
        std::sort(lay.begin(), lay.end(), [](QToolButton *a, QToolButton *b) { return a->y() < b->y(); });
        for (QToolButton *b : lay)
            ordem << b->property("Tag").toInt();
        QCOMPARE(ordem, (QList<int>{100, -1, 101, 102, 103, 200, -2, 201}));
        QVERIFY(m_tela->nbiItens.value(100)->isChecked());

        // View 100 with its defaults.
        QCOMPARE(m_tela->CurrListId(), 100);
        QCOMPARE(m_tela->FiltroBtRes(), 1);
        QCOMPARE(m_tela->BtVencidos(), 1);
        QCOMPARE(m_tela->ResAgrupamento(), 1);
        // Thirty days from 10 May lead to 9 June. The title, the label and the filter text for
        // printing must all say the same.
        QCOMPARE(m_tela->Filtro(), QStringLiteral("Contas agendadas: próximos 30 dias, até 09/06/2024"));
        QCOMPARE(m_tela->lbTitulo->text(), m_tela->Filtro());
        QCOMPARE(m_tela->FilterText(), m_tela->Filtro());
        QVERIFY(m_tela->btResponsavel->isHidden());
        QVERIFY(!m_tela->mnAgruparProj.value(8)->isVisible());
        QVERIFY(m_tela->mnAgruparProj.value(10)->isVisible());
        QVERIFY(!m_tela->mnAgruparAgendamentos->isVisible());
        QVERIFY(m_tela->btGrafico->isVisible());
        QVERIFY(m_tela->btContaReceber->isVisible() && m_tela->btContaPagar->isVisible());
        QVERIFY(!m_tela->btNova->isVisible());
        QCOMPARE(ids(), QList<int>{prog});
        QCOMPARE(m_tela->lbItens->text(), QStringLiteral("1 item"));

        // The item already shown and the pressed period button reload nothing.
        const int outro = programacao(1, m_banco, Hoje.addDays(4), 70);
        item(100);
        QCOMPARE(ids(), QList<int>{prog});
        QTest::mouseClick(m_tela->btPeriodosProj.at(1), Qt::LeftButton);
        QCOMPARE(ids(), QList<int>{prog});
        // Clicking the period already in force must leave it pressed, since a period always
        // applies in the projection.
        QVERIFY(m_tela->btPeriodosProj.at(1)->Down());
        // Another view reloads.
        item(102);
        QCOMPARE(m_tela->CurrListId(), 102);
        QCOMPARE(ids().size(), 2);
        QVERIFY(ids().contains(outro));
        QVERIFY(m_tela->btNova->isVisible());
        QVERIFY(!m_tela->btContaPagar->isVisible());
        QVERIFY(!m_tela->btGrafico->isVisible());
        QCOMPARE(m_tela->Filtro(), QStringLiteral("Contas a Pagar: próximos 30 dias, até 09/06/2024"));
        item(-1);
        QCOMPARE(m_tela->CurrListId(), -1);
        QCOMPARE(m_tela->ItemAtual(), -1);
        QCOMPARE(m_tela->Filtro(), QStringLiteral("Lista de todas as contas agendadas"));
        // The full list shows both schedules, and it has no period, so the panels for balances and
        // results make no sense there and must be hidden.
        QCOMPARE(ids().size(), 2);
        QCOMPARE(m_tela->lbItens->text(), QStringLiteral("2 itens"));
        QVERIFY(!m_tela->pnSaldoAnterior->isVisible());
        QVERIFY(!m_tela->pnResultado->isVisible() && !m_tela->pnSaldoProjetado->isVisible());
        item(-2);
        QCOMPARE(m_tela->Filtro(), QStringLiteral("Agendamentos cancelados"));
        QVERIFY(ids().isEmpty());
        // The toolbar goes away for cancelled schedules, and the caption changes to the neutral
        // word for income.
        QVERIFY(!m_tela->BarProgramacao->isVisible());
        QCOMPARE(m_tela->lbAReceberCaption->text(), QStringLiteral("receita"));
    }

    // The tag is both the button's position and the value that FiltroBtRes must return. Button 1,
    // the 30 days, is missing because navegacao covers it as the default. The week ends on Sunday,
    // 12 May, and 60 days lead to 9 July.
    void periodos_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QDate>("ate");
        QTest::newRow("semana") << 0 << "Contas agendadas: esta semana, até 12/05/2024" << QDate(2024, 5, 12);
        QTest::newRow("60") << 2 << "Contas agendadas: próximos 60 dias, até 09/07/2024" << QDate(2024, 7, 9);
        QTest::newRow("hoje") << 3 << "Contas agendadas: hoje | Vencidos a 7 dias" << Hoje;
        QTest::newRow("mês") << 4 << "Contas agendadas: mês atual | Vencidos a 7 dias" << QDate(2024, 5, 31);
        QTest::newRow("ano") << 5 << "Contas agendadas: ano atual | Vencidos a 7 dias" << QDate(2024, 12, 31);
    }

    void periodos()
    {
        QFETCH(int, tag);
        QFETCH(QString, titulo);
        QFETCH(QDate, ate);
        abrir();
        QTest::mouseClick(m_tela->btPeriodosProj.at(tag), Qt::LeftButton);
        QCOMPARE(m_tela->Filtro(), titulo);
        QCOMPARE(m_tela->DataAte().date(), ate);
        QCOMPARE(m_tela->FiltroBtRes(), tag);
        // Button 1 was pressed at the start, so this shows that the period buttons exclude each
        // other.
        QVERIFY(!m_tela->btPeriodosProj.at(1)->Down());
        QVERIFY(m_tela->btVencidos->isEnabled());
    }

    void periodoPersonalizadoEVencidos()
    {
        abrir([&] {
            programacao(1, m_banco, Hoje.addDays(-5), 10);    // 5 days late
            programacao(1, m_banco, Hoje.addDays(-12), 20);   // 12 days late
            programacao(1, m_banco, QDate(2023, 1, 10), 30);  // long overdue
            programacao(0, m_banco, Hoje.addDays(2), 40);
        });
        QCOMPARE(ids().size(), 2);
        // The overdue windows widen step by step over the same four schedules. Window 0 shows just
        // the future one, window 1 adds the one 5 days late, window 2 the one 12 days late, and
        // window 3 the one from January 2023. The 2 checked just above is the default window 1.
        const int esperados[] = {1, 2, 3, 4};
        for (int janela = 0; janela < 4; ++janela) {
            m_tela->pmVencidos->actions().at(janela)->trigger();
            QCOMPARE(m_tela->BtVencidos(), janela);
            QCOMPARE(ids().size(), esperados[janela]);
        }
        m_tela->pmVencidos->actions().at(2)->trigger();
        // The custom period disables "Vencidos"; a cancelled dialog keeps the button in force.
        QVERIFY(kittest::DriveModal([&] { QTest::mouseClick(m_tela->btPersonalizadoProj, Qt::LeftButton); },
                                    [](QWidget *d) { kittest::Find<TznButton>(d, "btCancelar")->click(); }));
        QCOMPARE(m_tela->FiltroBtRes(), 1);
        QVERIFY(m_tela->btVencidos->isEnabled());
        QVERIFY(kittest::DriveModal([&] { QTest::mouseClick(m_tela->btPersonalizadoProj, Qt::LeftButton); },
                                    [](QWidget *d) {
                                        kittest::Find<QCalendarWidget>(d, "calDataDe")->setSelectedDate(QDate(2024, 4, 1));
                                        kittest::Find<QCalendarWidget>(d, "calDataAte")->setSelectedDate(QDate(2024, 4, 30));
                                        kittest::Find<TznButton>(d, "btAplicar")->click();
                                    }));
        QCOMPARE(m_tela->FiltroBtRes(), 6);
        QVERIFY(!m_tela->btVencidos->isEnabled());
        QCOMPARE(m_tela->Filtro(), QStringLiteral("Contas agendadas: de 01/04/2024 até 30/04/2024"));
        // Only the schedule 12 days late, due on 28 April, falls within April. The one due on 5
        // May is outside, and no overdue window adds it here.
        QCOMPARE(ids().size(), 1);
        // Going back to a fixed period must release the custom button and make the overdue menu
        // usable again.
        QTest::mouseClick(m_tela->btPeriodosProj.at(1), Qt::LeftButton);
        QVERIFY(m_tela->btVencidos->isEnabled());
        QVERIFY(!m_tela->btPersonalizadoProj->Down());
    }

    // The cases form three families. Groupings by date use the running balance SaldoFinal and show
    // the previous balance; groupings by account use Saldo; groupings by payee, person or category
    // show no balance but sum the amounts of each group. The tag is the key of the menu item and
    // does not follow the menu's order.
    void agrupamentos_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QStringList>("grupos");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<bool>("anterior");
        QTest::addColumn<bool>("rodape");
        QTest::newRow("nenhum") << 0 << QStringList{} << "SaldoFinal" << true << false;
        QTest::newRow("vencimento") << 1 << QStringList{"TipoVencimento"} << "SaldoFinal" << true << false;
        QTest::newRow("data") << 2 << QStringList{"Vencimento"} << "SaldoFinal" << true << false;
        QTest::newRow("semana") << 9 << QStringList{"DataSemana"} << "SaldoFinal" << true << false;
        QTest::newRow("conta e vencimento") << 4 << QStringList{"Conta", "TipoVencimento"} << "Saldo" << false << false;
        QTest::newRow("conta") << 3 << QStringList{"Conta"} << "Saldo" << false << false;
        QTest::newRow("favorecido") << 5 << QStringList{"Favorecido"} << "" << false << true;
        QTest::newRow("responsável e favorecido") << 10 << QStringList{"Responsavel", "Favorecido"} << "" << false << true;
        QTest::newRow("categoria") << 6 << QStringList{"Tipo", "PlanContaStr"} << "" << false << true;
    }

    void agrupamentos()
    {
        QFETCH(int, tag);
        QFETCH(QStringList, grupos);
        QFETCH(QString, saldo);
        QFETCH(bool, anterior);
        QFETCH(bool, rodape);
        // One payable and one receivable on two different accounts, so that grouping by account or
        // by kind really separates them.
        abrir([&] {
            programacao(1, m_banco, Hoje.addDays(3), 50);
            programacao(0, 1, Hoje.addDays(12), 80);
        });
        m_tela->mnAgruparProj.value(tag)->trigger();
        kit::GridView *g = m_tela->tbvResumoProg;
        QStringList agrupadas;
        for (const kit::GridColumn *c : g->GroupedColumns()) {
            agrupadas << c->FieldName();
            // A column used for grouping is shown as group rows, so it must vanish from the
            // columns, and its empty caption keeps the group row down to the value.
            QVERIFY(!c->Visible());
            QVERIFY(c->Caption().isEmpty());
        }
        QCOMPARE(agrupadas, grupos);
        // At most one of the two balance columns may be visible. When the expected name is empty,
        // both comparisons demand a hidden column.
        QCOMPARE(g->ColumnByFieldName(QStringLiteral("SaldoFinal"))->Visible(), saldo == QLatin1String("SaldoFinal"));
        QCOMPARE(g->ColumnByFieldName(QStringLiteral("Saldo"))->Visible(), saldo == QLatin1String("Saldo"));
        QCOMPARE(m_tela->pnSaldoAnterior->isVisible(), anterior);
        QCOMPARE(g->ColumnByFieldName(QStringLiteral("ValorFinal"))->GroupSummaryKind() == kit::SummaryKind::Sum, rodape);
        QVERIFY(m_tela->mnAgruparProj.value(tag)->isChecked());
        QCOMPARE(m_tela->ResAgrupamento(), tag);
        // The tooltip is made from the menu text in lower case, so it is compared with the menu
        // item itself. Tag 0 has its own wording.
        QCOMPARE(m_tela->btAgruparProj->toolTip(), tag == 0 ? QStringLiteral("Sem agrupamento")
                                                              : QStringLiteral("Agrupar por ")
                                                                  + m_tela->mnAgruparProj.value(tag)->text().toLower());
        // Both rows stay listed, every group open.
        QCOMPARE(g->RecordIndexes().size(), 2);
        if (!grupos.isEmpty()) {
            // The first top row must be a group and must be open, since rows in a closed group
            // would look lost although they are still counted.
            const QModelIndex primeiro = g->Tree()->model()->index(0, 0);
            QVERIFY(primeiro.data(kit::GridGroupModel::IsGroupRole).toBool());
            QVERIFY(g->Tree()->isExpanded(primeiro));
        }
        if (anterior)
            QCOMPARE(m_tela->lbSaldoAnterior->text(), QStringLiteral("0,00"));
    }

    // Goes from a single row to several, checking at each step which commands are offered, and
    // ends by settling two payables together.
    void selecao()
    {
        int rec = -1, pag1 = -1, pag2 = -1, mensal = -1;
        abrir([&] {
            rec = programacao(0, m_banco, Hoje.addDays(1), 100);
            pag1 = programacao(1, m_banco, Hoje.addDays(2), 30);
            pag2 = programacao(1, m_banco, Hoje.addDays(3), 20);
            mensal = programacao(1, m_banco, Hoje.addDays(4), 10, 5);
        });
        // One row: the command follows its kind.
        selecionar({linhaDe(rec)});
        QVERIFY(m_tela->btBaixar->isEnabled());
        QCOMPARE(m_tela->btBaixar->text(), QStringLiteral("Receber"));
        QVERIFY(!m_tela->pnSelecao->isVisible());
        // Changing the due date from this menu is meant for several rows, so it is hidden while
        // one is selected. Skipping to the next date is disabled because this schedule does not
        // repeat.
        QVERIFY(!m_tela->mnAlterarVencimento->isVisible());
        QVERIFY(!m_tela->mnPularVencimento->isEnabled());

        // A receivable and a payable: no settlement of both, the sums of the selection.
        selecionar({linhaDe(rec), linhaDe(pag1)});
        QVERIFY(!m_tela->btBaixar->isEnabled());
        QVERIFY(!m_tela->btEditar->isEnabled());
        QVERIFY(m_tela->pnSelecao->isVisible());
        QVERIFY(m_tela->mnAlterarVencimento->isVisible());
        // The sums cover the selected rows alone: 100 to receive less 30 to pay leaves 70. The
        // payable is written in brackets, and some labels begin with a space that is part of the
        // text.
        QCOMPARE(m_tela->lbSelecionados->text(), QStringLiteral(" 2 selecionados"));
        QCOMPARE(m_tela->lbSelReceber->text(), QStringLiteral("R$ 100,00"));
        QCOMPARE(m_tela->lbSelPagar->text(), QStringLiteral(" R$(30,00)"));
        QCOMPARE(m_tela->lbSelSaldo->text(), QStringLiteral("R$ 70,00"));

        // Two payables that do not repeat: one settlement for both.
        selecionar({linhaDe(pag1), linhaDe(pag2)});
        QVERIFY(m_tela->BaixarVarios());
        QCOMPARE(m_tela->btBaixar->text(), QStringLiteral("Pagar"));
        // A repeating one among them: no.
        selecionar({linhaDe(pag1), linhaDe(mensal)});
        // Settling advances a repeating schedule to its next date, so the monthly one cannot share
        // a single settlement with the others.
        QVERIFY(!m_tela->BaixarVarios());
        QVERIFY(!m_tela->btBaixar->isEnabled());

        // "Pagar" on the two: one transaction through the bulk-settlement dialog, and the
        // projection reloads without them.
        selecionar({linhaDe(pag1), linhaDe(pag2)});
        QVERIFY(m_tela->btBaixar->isEnabled());
        // The success message appears while the dialog is still at work, so its answer is queued
        // before the command starts.
        m_user->Ok(QStringLiteral("Baixa de agendamentos efetuada com sucesso!"));
        QVERIFY(kittest::DriveModal([&] { m_tela->btBaixar->trigger(); }, [&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Lançar Contas Agendadas"));
            QCOMPARE(kittest::Find<QLabel>(d, "lbQtde")->text(), QStringLiteral("2 agendamentos"));
            QTest::mouseClick(kittest::Find<TznButton>(d, "btBaixar"), Qt::LeftButton);
        }));
        const QVariantMap ambos{{QStringLiteral("a"), pag1}, {QStringLiteral("b"), pag2}};
        QCOMPARE(valor(QStringLiteral("select count(*) from PROGRAMACAO where STATUS = 1 and ID in (:a, :b)"), ambos).toInt(), 2);
        // Counting distinct transactions over both history rows gives 1 when the two schedules
        // share one, and would give 2 if each had been settled separately.
        QCOMPARE(valor(QStringLiteral("select count(distinct LANCAMENTO_ID) from HISTORICO_PROG where PROGRAMACAO_ID in (:a, :b)"),
                       ambos)
                     .toInt(),
                 1);
        // The single transaction carries the sum of both, 30 + 20 = 50. Its absolute value is
        // taken so that the check does not depend on the sign used for expenses.
        QCOMPARE(valor(QStringLiteral("select abs(l.VALOR) from LANCAMENTOS l join HISTORICO_PROG h on h.LANCAMENTO_ID = l.ID"
                                      " where h.PROGRAMACAO_ID = :a"),
                       {{QStringLiteral("a"), pag1}})
                     .toDouble(),
                 50.0);
        QCOMPARE(m_tela->CurrListId(), 100);
        // The settled payables disappear without a change of view, while the receivable and the
        // monthly one remain.
        QVERIFY(!ids().contains(pag1) && !ids().contains(pag2));
        QVERIFY(ids().contains(rec) && ids().contains(mensal));
    }

    // Group rows in the colours of what they hold: overdue red, today and this week blue.
    void coresDosGrupos()
    {
        abrir([&] {
            // The three dates fall into different due date windows: three days late gives group 0,
            // today gives group 1, and 25 days ahead gives group 4.
            programacao(1, m_banco, Hoje.addDays(-3), 10);
            programacao(0, m_banco, Hoje, 20);
            programacao(1, m_banco, Hoje.addDays(25), 30);
        });
        // Maps each group's value to its text colour. It reads the top level alone, so the second
        // level of the grouping by kind is left out. It must be called again after regrouping,
        // because the map is a copy.
        const auto grupos = [this] {
            QHash<QString, QVariant> out;
            QAbstractItemModel *m = m_tela->tbvResumoProg->Tree()->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                const QModelIndex i = m->index(r, 0);
                if (i.data(kit::GridGroupModel::IsGroupRole).toBool())
                    out.insert(i.data(kit::GridGroupModel::GroupValueRole).toString(), i.data(Qt::ForegroundRole));
            }
            return out;
        };
        const QColor vermelho(185, 0, 0), azul(0, 89, 179);
        // By due-date window (the default).
        auto g = grupos();
        QCOMPARE(g.size(), 3);
        QCOMPARE(g.value(QStringLiteral("0")).value<QColor>(), vermelho);
        QCOMPARE(g.value(QStringLiteral("1")).value<QColor>(), azul);
        // A group that is neither overdue nor near keeps the normal text colour of the palette.
        QCOMPARE(g.value(QStringLiteral("4")).value<QColor>(), m_tela->palette().color(QPalette::WindowText));
        QCOMPARE(m_tela->tbvResumoProg->Tree()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::white));
        // By kind.
        m_tela->mnAgruparProj.value(6)->trigger();
        g = grupos();
        // The keys now stand for the kind: 0 is receivable and blue, 1 is payable and red. The
        // same text "0" was red under the previous grouping, so the colour has to follow the
        // grouping in force.
        QCOMPARE(g.value(QStringLiteral("0")).value<QColor>(), azul);
        QCOMPARE(g.value(QStringLiteral("1")).value<QColor>(), vermelho);
        // By date: only the dates before today.
        m_tela->mnAgruparProj.value(2)->trigger();
        QAbstractItemModel *m = m_tela->tbvResumoProg->Tree()->model();
        QCOMPARE(m->rowCount(), 3);
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, 0);
            const bool vencido = i.data(kit::GridGroupModel::GroupValueRole).toDate() < Hoje;
            // Compares the colour with the date for each row, in both directions: 7 May must be
            // red, while 10 May and 4 June must not.
            QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>() == vermelho, vencido);
        }
    }

    void pularVencimento()
    {
        int mensal = -1;
        abrir([&] { mensal = programacao(1, m_banco, Hoje.addDays(-3), 10, 5); });
        // The first occurrence is the schedule's own due date; the next one moved with the month.
        QList<int> linhas;
        for (int r : grade()->RecordIndexes())
            if (grade()->Value(r, QStringLiteral("Programacao_ID")).toInt() == mensal)
                linhas << r;
        // The schedule is due on 7 May and monthly, and the view reaches 9 June. Its rows are
        // therefore 7 May, which the overdue window of seven days lets in, and 7 June.
        QCOMPARE(linhas.size(), 2);
        selecionar({linhas.at(0)});
        QVERIFY(m_tela->mnPularVencimento->isEnabled());
        selecionar({linhas.at(1)});
        // Skipping moves the schedule's own due date forward, so it is offered on the first
        // occurrence and refused on a later one.
        QVERIFY(!m_tela->mnPularVencimento->isEnabled());

        selecionar({linhas.at(0)});
        m_user->Yes(QStringLiteral("Tem certeza que deseja avançar o vencimento do agendamento para o próximo vencimento?"));
        m_tela->mnPularVencimento->trigger();
        // The stored date moves by one calendar month, from 7 May to 7 June, and not by a fixed
        // number of days.
        QCOMPARE(valor(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), {{QStringLiteral("id"), mensal}})
                     .toDate(),
                 Hoje.addDays(-3).addMonths(1));
        QCOMPARE(m_tela->CurrListId(), 100);
    }

    void alterarVencimento()
    {
        int pag1 = -1, pag2 = -1, transf = -1;
        abrir([&] {
            pag1 = programacao(1, m_banco, Hoje.addDays(1), 30);
            pag2 = programacao(1, m_banco, Hoje.addDays(2), 20);
            transf = transferencia(m_banco, 1, Hoje.addDays(3), 15);
        });
        // Two schedules and a transfer are selected together. The kind is given for the transfer
        // so that the search cannot stop at a schedule row.
        selecionar({linhaDe(pag1), linhaDe(pag2), linhaDe(transf, 2)});
        QVERIFY(m_tela->mnAlterarVencimento->isVisible());
        const QDate nova = Hoje.addDays(20);
        m_user->Yes(QStringLiteral("Tem certeza que quer alterar o vencimento dos agendamentos selecionados?"));
        m_user->Ok(QStringLiteral("Vencimentos alterados com sucesso!"));
        QVERIFY(kittest::DriveModal([&] { m_tela->mnAlterarVencimento->trigger(); }, [&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Data do Vencimento"));
            auto *edt = kittest::Find<QDateEdit>(d, "edtData");
            // The dialog suggests a day ten days ahead, 20 May. The test replaces it with 30 May,
            // so the stored value cannot come from the suggestion by accident.
            QCOMPARE(edt->date(), Hoje.addDays(10));
            edt->setDate(nova);
            kittest::Find<TznButton>(d, "btOK")->click();
        }));
        // A table name cannot be passed as an SQL parameter, so it is put into the text. The id
        // goes in as a parameter.
        const auto vencimento = [](const char *tabela, int id) {
            return valor(QStringLiteral("select VENCIMENTO from %1 where ID = :id").arg(QLatin1String(tabela)),
                         {{QStringLiteral("id"), id}})
                .toDate();
        };
        QCOMPARE(vencimento("PROGRAMACAO", pag1), nova);
        QCOMPARE(vencimento("PROGRAMACAO", pag2), nova);
        // The transfer was selected too but keeps 13 May, as the command changes the schedules
        // alone.
        QCOMPARE(vencimento("TRANSFERENCIA", transf), Hoje.addDays(3));
        const QStringList pedidos = m_user->Texts();
        // Exactly the question and the success notice appeared, so nothing was said separately
        // about the transfer.
        QVERIFY(pedidos.size() == 2);
    }

    void transferencias()
    {
        abrir([&] {
            transferencia(m_banco, 1, Hoje.addDays(3), 15);
            programacao(1, m_banco, Hoje.addDays(2), 20);
        });
        // This view limits the kind to 2. The panels for amounts to receive and to pay are hidden
        // because a transfer is neither, while the projected balance stays.
        item(103);
        QCOMPARE(m_tela->ForceTipo(), 2);
        QVERIFY(!m_tela->pnAReceber->isVisible());
        QVERIFY(!m_tela->pnAPagar->isVisible());
        QVERIFY(!m_tela->pnResultado->isVisible());
        QVERIFY(m_tela->pnSaldoProjetado->isVisible());
        // Only the transfer, as it leaves its account.
        QList<int> tipos;
        for (int r : grade()->RecordIndexes())
            tipos << grade()->Value(r, QStringLiteral("Tipo")).toInt();
        // The list must hold one row. The payable is filtered out, and the receiving side of the
        // transfer does not add a second one.
        QCOMPARE(tipos, (QList<int>{2}));
    }

    // Runs the screen's edit and new commands with the editor replaced by a function, so the test
    // is about what the screen does after the editor closes: reload, focus and totals.
    void editarEIncluir()
    {
        int a = -1, b = -1;
        abrir([&] {
            a = programacao(1, m_banco, Hoje.addDays(1), 30);
            b = programacao(1, m_banco, Hoje.addDays(2), 20);
            programacao(1, m_banco, Hoje.addDays(3), 10);
        });
        int chamadas = 0;
        // The replacement writes to the module's dataset as the editor would and returns 1 for
        // accepted. A new record is already being inserted when it is called, so edit() is used
        // for an existing one alone. It holds references to local variables and must not be called
        // after this test ends.
        TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::EditorProgramacao,
                                        [&](bool novo, bool, bool, bool, const TDialogosProgramacao::TGravar &) {
                                            ++chamadas;
                                            auto &q = ProgramacaoData->qrProgramacao;
                                            if (!novo)
                                                q.edit();
                                            if (novo) {
                                                q.fieldByName(QStringLiteral("CONTA_ID")).setValue(m_banco);
                                                q.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Nova"));
                                            }
                                            q.fieldByName(QStringLiteral("VALOR")).setValue(novo ? 5.0 : 25.0);
                                            return 1;
                                        });
        selecionar({linhaDe(b)});
        m_tela->btEditar->trigger();
        QCOMPARE(chamadas, 1);
        QCOMPARE(valor(QStringLiteral("select VALOR from PROGRAMACAO where ID = :id"), {{QStringLiteral("id"), b}}).toDouble(),
                 25.0);
        // The edited schedule must still be the focused row after the reload. Its amount is -25
        // because the projection shows payables as negative.
        const int r = grade()->FocusedRecordIndex();
        QCOMPARE(grade()->Value(r, QStringLiteral("Programacao_ID")).toInt(), b);
        QCOMPARE(grade()->Value(r, QStringLiteral("Valor")).toDouble(), -25.0);
        Q_UNUSED(a);

        // A new schedule from the list view: the screen does not reload, the list shows it
        // as the schedules module reopens it, and the totals follow.
        item(-1);
        const int antes = ids().size();
        m_tela->btContaPagar->trigger();
        QCOMPARE(chamadas, 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from PROGRAMACAO where DESCRICAO = 'Nova'")).toInt(), 1);
        QCOMPARE(m_tela->CurrListId(), -1);
        QCOMPARE(ids().size(), antes + 1);
        // The total is 30 + 25 + 10 + 5 = 70. It may be brought up to date a moment after the
        // command returns, so the check is repeated until it matches.
        QTRY_COMPARE(m_tela->lbAPagar->text(), QStringLiteral(" R$(70,00)"));
        QCOMPARE(m_tela->lbItens->text(), QStringLiteral("4 itens"));
    }

    void historico()
    {
        int recente = -1, cancelado = -1;
        abrir([&] {
            // One settlement is recent, one is recent but with its transaction cancelled, and one
            // is 40 days old, 31 March, outside the default period.
            recente = baixa(m_banco, Hoje.addDays(-2), 40);
            cancelado = baixa(m_banco, Hoje.addDays(-1), 25, 2);
            baixa(m_banco, Hoje.addDays(-40), 60);
        });
        item(200);
        QCOMPARE(m_tela->CurrListId(), 200);
        QCOMPARE(m_tela->FiltroBtHist(), 0);
        // The period begins seven days back, on 3 May, but runs to the end of the month and not
        // just to today.
        QCOMPARE(m_tela->Filtro(), QStringLiteral("Contas Pagas: últimos 7 dias, de 03/05/2024 até 31/05/2024"));
        // The cancelled settlement is listed although it does not count. The total stays at 40,
        // where 65 would mean that the cancelled 25 had been added.
        QCOMPARE(grade()->RecordCount(), 2);
        // The cancelled transaction counts nothing, in the totals and in the footers.
        QVERIFY(m_tela->pnAPagar->isVisible() && !m_tela->pnAReceber->isVisible());
        QCOMPARE(m_tela->lbAPagarCaption->text(), QStringLiteral("pago"));
        QCOMPARE(m_tela->lbAPagar->text(), QStringLiteral(" R$(40,00)"));
        QCOMPARE(grade()->FooterValue(grade()->ColumnByFieldName(QStringLiteral("VALOR_PAGO"))).toDouble(), 40.0);
        QCOMPARE(grade()->FooterValue(grade()->ColumnByFieldName(QStringLiteral("ValorDesp"))).toDouble(), -40.0);

        // "Mostrar Detalhes" shows the focused settlement; the history comes back on it.
        const auto focar = [this](int aLanc) {
            // Focuses the row of a given transaction and leaves the focus alone if there is none.
            // The grid is asked for at each call, so it works after a reload.
            for (int r : grade()->RecordIndexes())
                if (grade()->Value(r, QStringLiteral("LANCAMENTO_ID")).toInt() == aLanc)
                    grade()->SetFocusedRecordIndex(r);
        };
        const auto focado = [this] {
            return grade()->Value(grade()->FocusedRecordIndex(), QStringLiteral("LANCAMENTO_ID")).toInt();
        };
        focar(cancelado);
        QVERIFY(m_tela->btMostrarDetalhes->isEnabled());
        QString pago;
        QVERIFY(kittest::DriveModal([&] { m_tela->btMostrarDetalhes->trigger(); }, [&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Conta Paga"));
            // The text is copied while the dialog exists and compared after it has closed, when
            // its widgets can no longer be read.
            pago = kittest::Find<QLineEdit>(d, "edtValorPago")->text();
            QTest::mouseClick(kittest::Find<TznButton>(d, "btFechar"), Qt::LeftButton);
        }));
        QCOMPARE(pago, QStringLiteral("25,00"));
        QCOMPARE(m_tela->CurrListId(), 200);
        // Closing the details must restore the focused row; otherwise a delete right afterwards
        // would act on another settlement.
        QCOMPARE(focado(), cancelado);
        QCOMPARE(m_tela->lbAPagar->text(), QStringLiteral(" R$(40,00)"));

        // Releasing the pressed button lists every settlement.
        QTest::mouseClick(m_tela->btPeriodosHist.at(0), Qt::LeftButton);
        // Unlike the projection, the history may have no period at all. The released state is -1,
        // and the settlement of 31 March then appears as the third row.
        QCOMPARE(m_tela->FiltroBtHist(), -1);
        QVERIFY(m_tela->Filtro().endsWith(QStringLiteral("(todas)")));
        QCOMPARE(grade()->RecordCount(), 3);

        // "Apagar" deletes the transaction of the settlement.
        focar(recente);
        m_user->Yes(QStringLiteral("Ao apagar uma baixa, será excluído também o lançamento associado a baixa."));
        m_tela->btApagar->trigger();
        // The transaction itself must be gone from its table, and the history loses the matching
        // row, going from 3 to 2.
        QCOMPARE(valor(QStringLiteral("select count(*) from LANCAMENTOS where ID = :id"), {{QStringLiteral("id"), recente}})
                     .toInt(),
                 0);
        QCOMPARE(grade()->RecordCount(), 2);
    }

    // "Importar CSV": the kind of the view shown, or the file's own; the view reloads.
    void importarCSV()
    {
        abrir();
        const QString arquivo = m_root->filePath(QStringLiteral("agendamentos.csv"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One line with a decimal comma and the account given by name, which must match the
            // account created by abrir. There is no column for the kind, which is what the three
            // cases below turn on.
            f.write("DESCRICAO;VALOR;VENCIMENTO;CONTA\nInternet;99,90;15/05/2024;Banco\n");
        }
        // The data file starts without such a schedule, so this count shows what each import has
        // written.
        const auto contar = [] { return valor(QStringLiteral("select count(*) from PROGRAMACAO where DESCRICAO = 'Internet'")).toInt(); };
        KitFakeFileChooser chooser;

        // No kind in the file and none chosen: refused, nothing written.
        QVERIFY(m_tela->mnImportarCSV->isVisible() && m_tela->mnImportarCSV->isEnabled());
        // The projection shows both kinds, so the view cannot supply the missing one. The import
        // is refused after the file was chosen, and the count stays 0.
        chooser.Preset(arquivo);
        m_user->Ok(QStringLiteral("O arquivo informado não possui a informação do tipo do agendamento. (Receita ou Despesa)"));
        m_tela->mnImportarCSV->trigger();
        QCOMPARE(chooser.Requests().size(), 1);
        QCOMPARE(chooser.Requests().first().title, QStringLiteral("Importar Contas a Pagar e Receber"));
        QCOMPARE(contar(), 0);

        // From "Contas a Pagar": payables, shown at once.
        item(102);
        // The preset is given again before each import, as is the answer to the closing message.
        chooser.Preset(arquivo);
        m_user->Ok(QStringLiteral("Importação concluída."));
        m_tela->mnImportarCSV->trigger();
        QCOMPARE(contar(), 1);
        const int id = valor(QStringLiteral("select ID from PROGRAMACAO where DESCRICAO = 'Internet'")).toInt();
        QCOMPARE(valor(QStringLiteral("select TIPO from PROGRAMACAO where ID = :id"), {{QStringLiteral("id"), id}}).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select CONTA_ID from PROGRAMACAO where ID = :id"), {{QStringLiteral("id"), id}}).toInt(),
                 m_banco);
        // Without "Repetir" it is due once.
        QCOMPARE(valor(QStringLiteral("select FREQUENCIA_ID from PROGRAMACAO where ID = :id"), {{QStringLiteral("id"), id}})
                     .toInt(),
                 1);
        QCOMPARE(m_tela->CurrListId(), 102);
        // The list was empty before, and the due date of 15 May lies within the 30 days, so the
        // single row proves both the right kind and the reload.
        QCOMPARE(ids(), QList<int>{id});

        // From "Contas a Receber": receivables.
        item(101);
        QVERIFY(ids().isEmpty());
        chooser.Preset(arquivo);
        m_user->Ok(QStringLiteral("Importação concluída."));
        m_tela->mnImportarCSV->trigger();
        // The same file has now been imported twice, once for each kind. The condition on the kind
        // separates the new receivable from the earlier payable.
        QCOMPARE(valor(QStringLiteral("select count(*) from PROGRAMACAO where DESCRICAO = 'Internet' and TIPO = 0")).toInt(), 1);
        QCOMPARE(ids().size(), 1);
    }

    // Changes the chart and the columns, leaves the module, and checks that the settings were
    // stored and are applied again on return.
    void fecharGuardaPreferencias()
    {
        abrir([&] { programacao(1, m_banco, Hoje.addDays(3), 50); });
        QVERIFY(m_tela->pnGrafico->isVisible());
        // The chart resized, then hidden.
        m_tela->spGrafico->setSizes({m_tela->spGrafico->height() - 220, 220});
        QApplication::processEvents();
        const int altura = m_tela->pnGrafico->height();
        // The chart is hidden after being resized, so the check of the stored height shows that
        // hiding it did not replace the height with zero.
        QTest::mouseClick(m_tela->btGrafico, Qt::LeftButton);
        QVERIFY(!m_tela->pnGrafico->isVisible());
        // A column hidden in view 101 and one in the list.
        item(101);
        m_tela->tbvResumoProg->ColumnByFieldName(QStringLiteral("MultaEJuros"))->SetVisible(false);
        item(-1);
        m_tela->tbvProgramacao->ColumnByFieldName(QStringLiteral("NUMDOC"))->SetVisible(false);
        item(100);
        // Views 100 and 101 share this grid but keep separate layouts, so the column hidden in 101
        // must be back in 100.
        QVERIFY(m_tela->tbvResumoProg->ColumnByFieldName(QStringLiteral("MultaEJuros"))->Visible());
        sair();
        // The defaults given here, 1 and 0, differ from the expected values. If nothing had been
        // stored, the comparisons would fail.
        QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("Agendamentos"), QStringLiteral("ProjGrafico"), 1), 0);
        QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("Agendamentos"), QStringLiteral("ProjGraficoHeight"), 0), altura);

        // Opening the module again renews m_tela, and the remaining checks run on the new screen,
        // which knows the changes from the stored settings alone.
        entrar();
        QCOMPARE(m_tela->CurrListId(), 100);
        QVERIFY(!m_tela->btGrafico->Down());
        QVERIFY(!m_tela->pnGrafico->isVisible());
        item(101);
        QVERIFY(!m_tela->tbvResumoProg->ColumnByFieldName(QStringLiteral("MultaEJuros"))->Visible());
        item(-1);
        QVERIFY(!m_tela->tbvProgramacao->ColumnByFieldName(QStringLiteral("NUMDOC"))->Visible());
    }

    void imprimir()
    {
        abrir([&] { programacao(1, m_banco, Hoje.addDays(3), 50); });
        QString titulo;
        int paginas = 0;
        const QString pdf = m_root->filePath(QStringLiteral("projecao.pdf"));
        // What is needed from the preview is taken out while it is open. The PDF is exported from
        // inside it, as the window is closed by the last click.
        QVERIFY(kittest::DriveModal([&] { m_tela->btImprimir->trigger(); }, [&](QWidget *d) {
            auto *w = qobject_cast<TdxfmPreviewWdxBar *>(d);
            QVERIFY(w);
            titulo = w->Caption();
            paginas = w->Preview->pageCount();
            QVERIFY(w->ExportarPdf(pdf));
            QTest::mouseClick(w->btCancelar, Qt::LeftButton);
        }));
        QCOMPARE(titulo, TermoProjecao);
        QVERIFY(paginas >= 1);
        // The page carries the filter text.
        const QString texto = pdfteste::Texto(pdf);
        QVERIFY2(texto.contains(QStringLiteral("Contas agendadas: próximos 30 dias, até 09/06/2024")), qPrintable(texto));
    }

    void exportar()
    {
        abrir([&] {
            // One description contains the separator of the CSV file and the other starts like a
            // spreadsheet formula, so both exports have to cope with them.
            programacao(1, m_banco, Hoje.addDays(3), 50, 1, QStringLiteral("Água; esgoto"));
            programacao(0, m_banco, Hoje.addDays(5), 80, 1, QStringLiteral("=1+1"));
        });
        // The suggested file lies in the desktop folder, which may not exist in the test's
        // environment.
        QVERIFY(QDir().mkpath(GetDesktopFolder()));
        QVERIFY(m_tela->mnParaExcel->isEnabled() && m_tela->mnParaCSV->isEnabled());
        // Takes the place of the system shell, so no other program is started for the exported
        // files. It lives through both exports, which is why two opened addresses are counted at
        // the end.
        KitFakeShell shell;
        {
            // The projection as a workbook, named after the view.
            const QString arquivo = QDir(GetDesktopFolder()).filePath(QStringLiteral("Projecao de Movimentacao__10052024.xlsx"));
            KitFakeFileChooser chooser;
            chooser.Preset(arquivo);
            m_user->Ok(QStringLiteral("Dados exportados para"));
            m_tela->mnParaExcel->trigger();
            QCOMPARE(chooser.Requests().size(), 1);
            QCOMPARE(chooser.Requests().first().title, QStringLiteral("Exportar para MS Excel"));
            // The chooser must have been offered this same path, which tests the suggested name
            // and not just the preset answer.
            QCOMPARE(chooser.Requests().first().directory, arquivo);
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // A workbook in this format is a zip archive, and such files begin with the letters
            // PK. This tells a real one from plain text with the same extension.
            QCOMPARE(f.read(2), QByteArray("PK"));
        }
        // The list with a column hidden on screen: every column the user may show is written.
        item(-1);
        m_tela->tbvProgramacao->ColumnByFieldName(QStringLiteral("NUMDOC"))->SetVisible(false);
        const QString arquivo = QDir(GetDesktopFolder()).filePath(QStringLiteral("Lista de agendamentos__10052024.csv"));
        KitFakeFileChooser chooser;
        chooser.Preset(arquivo);
        m_user->Ok(QStringLiteral("Dados exportados para"));
        m_tela->mnParaCSV->trigger();
        QCOMPARE(chooser.Requests().first().directory, arquivo);
        QCOMPARE(shell.OpenedUrls.size(), 2);
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The text is in a single-byte encoding with CR LF line ends. The empty piece after the
        // last line end is dropped, leaving the heading and the two schedules.
        const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 3);
        const QStringList cab = linhas.first().split(QLatin1Char(';'));
        QVERIFY(cab.contains(QStringLiteral("Núm. Doc.")));
        QVERIFY(cab.contains(QStringLiteral("Vencimento")));
        // The hidden column was written to the file, yet it must still be hidden on screen: the
        // export may not disturb the user's layout.
        QVERIFY(!m_tela->tbvProgramacao->ColumnByFieldName(QStringLiteral("NUMDOC"))->Visible());
    }

    void fotografia()
    {
        const QString pasta = qEnvironmentVariable("TALVORO_SHOT_DIR");
        // Taking pictures is optional and checks little, so the test is skipped before the program
        // is started unless a folder is named.
        if (pasta.isEmpty())
            QSKIP("TALVORO_SHOT_DIR is not set");
        abrir([&] {
            const QString nomes[] = {QStringLiteral("Aluguel"), QStringLiteral("Energia elétrica"),
                                     QStringLiteral("Internet"), QStringLiteral("Consultoria ACME"),
                                     QStringLiteral("Fornecedor de papel")};
            // A mixed set of rows: overdue, repeating and single schedules, both kinds, a transfer
            // and two settlements, so that each of the three views has something to show.
            programacao(1, m_banco, Hoje.addDays(-4), 1800, 5, nomes[0]);
            programacao(1, m_banco, Hoje.addDays(2), 312.45, 5, nomes[1]);
            programacao(1, 1, Hoje.addDays(6), 129.9, 5, nomes[2]);
            programacao(0, m_banco, Hoje.addDays(9), 4500, 1, nomes[3]);
            programacao(1, m_banco, Hoje.addDays(15), 860, 1, nomes[4]);
            transferencia(m_banco, 1, Hoje.addDays(12), 300);
            baixa(m_banco, Hoje.addDays(-3), 450);
            baixa(m_banco, Hoje.addDays(-1), 89.9);
        });
        // Several rounds of event handling let layouts, delayed updates and repaints settle,
        // because one round can queue more work for the next.
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
        // The projection, the full list and the history, saved under their tags, for example
        // agendamentos-100.png. Saving returns false if the folder cannot be written to, and the
        // test then fails.
        for (int v : {100, -1, 200}) {
            item(v);
            for (int i = 0; i < 8; ++i)
                QApplication::processEvents();
            QVERIFY(m_janela->grab().save(QDir(pasta).filePath(QStringLiteral("agendamentos-%1.png").arg(v))));
        }
    }
};

// Provides main with the QApplication that the widgets need. The generated moc source follows
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(tst_TProgramacaoFrame)
#include "tst_TProgramacaoFrame.moc"
