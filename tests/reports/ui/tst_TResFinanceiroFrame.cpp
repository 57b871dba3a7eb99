// The home page offscreen on the program's own modules and a real data file, with the model's
// clock set: the empty states, the cards panel and its setting, accounts in two currencies,
// the upcoming items' period buttons, a new expense through "Lançar Despesa...", the bar
// charts, the value labels and boxes, and the greeting.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TestDataFile.h"

#include "accounts/TLancamentoData.h"
#include "app/App.Consts.h"
#include "app/App.InitMod.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "kit/znColors.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TResFinanceiroFrame.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Binds the values by parameter name, so the map keys are written without the colon the SQL uses.
// It works on the program's own connection and transaction, which means it needs a started program
// and can't be called before iniciar.
void exec(const QString &sql, const QVariantMap &p = {})
{
    fb::Statement st(Connection->Database(), Connection->Transaction());
    st.prepare(sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    // Commits the change while keeping the same transaction open, so the next exec and the frame's
    // own queries can go on using it.
    Connection->Transaction().commitRetaining();
}

// Reads the colour set on the box's palette, not a painted pixel, so no rendering is needed. The
// same goes for the text colour below.
QColor fundo(const TCaixaValor &c) { return c.Caixa->palette().color(QPalette::Window); }
QColor cor(const TCaixaValor &c) { return c.Valor->palette().color(QPalette::WindowText); }
// The amount shown (a value label writes a blank before a positive amount).
QString txt(const TCaixaValor &c) { return c.Valor->text().trimmed(); }

} // namespace

// Each test function gets its own copy of the template data file, a fresh start of the program and
// a fixed clock from init, and cleanup undoes all of it. The tests therefore don't depend on each
// other's order or rows.
class tst_TResFinanceiroFrame : public QObject
{
    Q_OBJECT

private:
    // Mid-month on purpose for the data: the entries dated back from it, at most nine days (6
    // May), stay in the current month as well as in the last 30 days.
    QDate m_hoje = QDate(2024, 5, 15);
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<KitTestResponder> m_user;
    // Owns the frame, which is created as its child. m_frame is a plain pointer into it, valid
    // from abrir until the next fechar.
    std::unique_ptr<QWidget> m_janela;
    TResFinanceiroFrame *m_frame = nullptr;

    // The data modules must be defined before IniciarPrograma. Everything the start depends on,
    // the clock and the environment variables included, has to be set by then.
    void iniciar()
    {
        DefinirModulosDados(ModulosDoPrograma());
        QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
        Settings->StoreIntUserProp("Ajuda", "MostrarNovidades", 0);
    }
    // The modules read some flags once at start-up (whether a card exists): a new start.
    void reiniciar()
    {
        // The frame goes first because it works on the modules that FinalizarPrograma ends. The
        // data file, the folder and the fixed clock are left alone, so rows inserted before the
        // restart are there after it.
        fechar();
        FinalizarPrograma();
        iniciar();
    }
    // Gives a new frame on the current data. Any earlier frame is deleted first, so a pointer kept
    // from a previous call is dead and must be replaced by the returned one.
    TResFinanceiroFrame *abrir()
    {
        fechar();
        m_janela = std::make_unique<QWidget>();
        m_janela->resize(1280, 800);
        auto *l = new QVBoxLayout(m_janela.get());
        m_frame = new TResFinanceiroFrame(m_janela.get(), m_janela.get());
        l->addWidget(m_frame);
        // The window is shown before the frame is opened because isVisible is true for a widget
        // only when all its parents are shown too.
        m_janela->show();
        m_frame->Open();
        m_frame->ShowFrame();
        return m_frame;
    }
    void fechar()
    {
        // CloseFrame runs while the frame and its window still exist; resetting the window then
        // deletes both. With nothing open this does nothing, so abrir and cleanup can call it at
        // any time.
        if (m_frame)
            m_frame->CloseFrame();
        m_frame = nullptr;
        m_janela.reset();
    }

    // With the defaults the account is active, in currency 1, flagged for the summary and counted
    // in the balance (SOMA_SALDO 1). A test that needs an account left out of the sum updates the
    // row afterwards.
    int conta(const QString &nome, int tipoConta = 2, int moeda = 1, int resumo = 1, double limite = 0)
    {
        // The id is drawn first and not left to the insert, so it can be returned and used as the
        // key of the entries that follow.
        const int id = Connection->IdGenerator();
        exec(QStringLiteral("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                            " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA, EMITE_BOLETO, SOMA_SALDO,"
                            " DIA_VENCIMENTO, MELHOR_DIA_COMPRA, ICON_IMG)"
                            " values (:id, :tc, :nome, 0, :lim, :m, 1, :r, 1, 0, 0, 0, 1, 10, 3, 0)"),
             {{"id", id}, {"tc", tipoConta}, {"nome", nome}, {"lim", limite}, {"m", moeda}, {"r", resumo}});
        return id;
    }
    // Looks the card type up by SUB_TIPO, taking the lowest ID, so the tests don't rely on a fixed
    // type ID in the template.
    int tipoCartao()
    {
        return fb::queryValue(Connection->Database(), Connection->Transaction(),
                              "select first 1 ID from TIPOCONTA where SUB_TIPO = 2 order by ID")
            .toInt();
    }
    // The amount is passed positive and tipo gives its sign: 0 adds to the balance, 1 takes from
    // it. An income of 1000 and an expense of 1500 leave -500. Without a category, planConta stays
    // at -1 and an empty QVariant is bound.
    void lanc(int contaId, int tipo, double valor, const QDate &data, int planConta = -1)
    {
        exec(QStringLiteral("insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, STATUS, DATA, VALOR, COTACAO,"
                            " TRANSFERENCIA, TIPO_ORIGEM, RES_FATURA, TEM_DIVIDIDO, IMPORTADO, RECONCILIADO,"
                            " PLANCONTA_ID) values (:id, :c, :t, 'x', 0, :d, :v, 1, 0, 0, 0, 0, 0, 0, :p)"),
             {{"id", Connection->IdGenerator()}, {"c", contaId}, {"t", tipo}, {"d", data}, {"v", valor},
              {"p", planConta > 0 ? QVariant(planConta) : QVariant()}});
    }
    // Puts the category directly under a root: the same number fills ROOT and PLANCONTA_ID, 1 for
    // tipo 0 (income) and 2 for the others.
    int categoria(const QString &nome, int tipo)
    {
        const int id = Connection->IdGenerator();
        exec(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                            " values (:id, :n, :t, :r, :r, 0)"),
             {{"id", id}, {"n", nome}, {"t", tipo}, {"r", tipo == 0 ? 1 : 2}});
        return id;
    }
    // Here tipo comes before the account, the reverse of lanc, and both are int, so swapped
    // arguments would still compile. Tipo 0 is an amount to receive and 1 one to pay, and valor is
    // positive for both.
    void programacao(int tipo, int contaId, const QDate &venc, double valor)
    {
        const int id = Connection->IdGenerator();
        exec(QStringLiteral("insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VENCIMENTO, VALOR, FREQUENCIA_ID,"
                            " PARCELA, TEM_PARCELA, NUM_PARCELA, QTDE_PARCELAS, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO,"
                            " TEM_DIVIDIDO, DESCRICAO) values (:id, :t, 0, :c, :v, :val, 1, 0, 0, 1, 1, 0, 0, 0, :d)"),
             {{"id", id}, {"t", tipo}, {"c", contaId}, {"v", venc}, {"val", valor},
              {"d", QStringLiteral("Conta %1").arg(id)}});
    }
    // Turns each group row into one string, its caption and then the other columns joined by bars.
    // An empty column still leaves its bar: "R$|1.000,00|" is a caption, a sum and an empty third
    // column.
    static QStringList grupos(kit::GridView *g)
    {
        QStringList r;
        for (const QModelIndex &i : g->GroupModel()->GroupIndexes()) {
            QStringList linha{i.data().toString()};
            for (int c = 1; c < g->GroupModel()->columnCount(); ++c)
                linha << i.siblingAtColumn(c).data().toString();
            r << linha.join(QLatin1Char('|'));
        }
        return r;
    }

private slots:
    void init()
    {
        // Checked before anything is created, so a build without the template skips the tests and
        // does not fail them.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        // The clock is fixed before the program starts, so the modules never see the real date.
        Relogio::Fixar(QDateTime(m_hoje, QTime(10, 0)));
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_root->filePath("App")));
        QVERIFY(TestDataFile::copyTemplateSetUp(m_root->filePath("App/talvoro-fin.zndb")));
        // Both variables must be in place before iniciar, so that the program works in the
        // temporary folder, on the copy just made, and not in the user's own folders.
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", m_root->filePath("App").toLocal8Bit());
        m_user = std::make_unique<KitTestResponder>();
        iniciar();
    }
    void cleanup()
    {
        // Undone from the inside out: the frame, the program, then the responder, the clock and
        // the variables. The folder goes last because the data file in it is in use until the
        // program has ended.
        fechar();
        if (m_user)
            QCOMPARE(m_user->Requests().size(), 0);
        FinalizarPrograma();
        m_user.reset();
        Relogio::Soltar();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
        m_root.reset();
    }

    // A new data file: the upcoming items, the income and the expense show their empty
    // states with their buttons; without a card the cards panel is hidden and the accounts
    // panel takes its half.
    void arquivoVazio()
    {
        TResFinanceiroFrame *f = abrir();
        QVERIFY(f->pnSemProg->isVisible());
        QVERIFY(f->pnSemReceitas->isVisible());
        QVERIFY(f->pnSemDespesas->isVisible());
        QCOMPARE(f->pnSemProg->findChild<QLabel *>("pnSemProgTexto")->text(),
                 QStringLiteral("<Nenhuma conta agendada para o período>"));
        QCOMPARE(f->pnSemReceitas->findChild<QLabel *>("pnSemReceitasTexto")->text(),
                 QStringLiteral("<Nenhuma Receita lançada este mês>"));
        QCOMPARE(f->pnSemDespesas->findChild<QLabel *>("pnSemDespesasTexto")->text(),
                 QStringLiteral("<Nenhuma Despesa lançada este mês>"));
        for (TznButton *b : {f->btAgendarReceita, f->btAgendarDespesa, f->btLancarReceita, f->btLancarDespesa})
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
        QCOMPARE(f->btAgendarReceita->text(), QStringLiteral("Agendar Receita..."));
        QCOMPARE(f->btAgendarDespesa->text(), QStringLiteral("Agendar Despesa..."));
        QCOMPARE(f->btLancarReceita->text(), QStringLiteral("Lançar Receita..."));
        QCOMPARE(f->btLancarDespesa->text(), QStringLiteral("Lançar Despesa..."));
        // isHidden tells that the panel itself was hidden, while isVisible would also be false
        // because of a hidden parent.
        QVERIFY(f->pnResCartao->isHidden());
        // A hidden widget still has a width, so the expected value can be worked out from it: with
        // a cards panel of 300 the accounts panel would be 292 + 150 = 442.
        QCOMPARE(f->pnResContas->width(), 292 + f->pnResCartao->width() / 2);
        QCOMPARE(f->tbvResContas->RecordCount(), 1);  // the template's wallet
        QCOMPARE(txt(f->cxSaldoDisponivel), QStringLiteral("0,00"));
        QCOMPARE(f->lbTituloRecDesp->text(), QStringLiteral("Receitas e Despesas do mês atual"));
        // Half the client height for the top band.
        QCOMPARE(f->pnTopo->height(), f->height() / 10 * 5);

        // "Agendar Despesa..." opens the schedule editor; cancelled, nothing is listed.
        QVERIFY(DriveModal([&] { QTest::mouseClick(f->btAgendarDespesa, Qt::LeftButton); },
                           [](QWidget *d) { d->close(); }));
        QVERIFY(f->pnSemProg->isVisible());
    }

    // A card the user did not flag for the summary: the panel shows its empty state with
    // "Adicionar Cartão...".
    void cartaoNaoMarcado()
    {
        // The fourth argument, 0, clears the summary flag. The card exists, so the panel is shown,
        // but it gets no tile.
        conta(QStringLiteral("Visa"), tipoCartao(), 1, 0, 1000);
        reiniciar();
        TResFinanceiroFrame *f = abrir();
        QVERIFY(f->pnResCartao->isVisible());
        QVERIFY(f->pnSemCartao->isVisible());
        QCOMPARE(f->pnSemCartao->findChild<QLabel *>("pnSemCartaoTexto")->text(), QStringLiteral("<Nenhum Cartão cadastrado>"));
        QVERIFY(f->btAdicionarCartao->isVisible());
        QCOMPARE(f->btAdicionarCartao->text(), QStringLiteral("Adicionar Cartão..."));
        QCOMPARE(f->pnResContas->width(), 292);
        QVERIFY(f->Cartoes().isEmpty());
    }

    // One flagged card: its tile with limit, available limit and next invoice; hiding the
    // panel from its menu is stored for the user and holds for a new frame.
    void ocultarPainelCartoes()
    {
        const int visa = conta(QStringLiteral("Visa"), tipoCartao(), 1, 1, 1000);
        // Taken from the card's limit: 1000 - 250 leaves the 750,00 expected below.
        lanc(visa, 1, 250, m_hoje.addDays(-2));
        reiniciar();
        TResFinanceiroFrame *f = abrir();
        QVERIFY(f->pnResCartao->isVisible());
        QVERIFY(!f->pnSemCartao->isVisible());
        QCOMPARE(f->Cartoes().size(), 1);
        QFrame *c = f->Cartoes().first();
        QCOMPARE(c->findChild<QLabel *>("lbNomeCartao")->text(), QStringLiteral("Visa"));
        QCOMPARE(c->findChild<QLabel *>("lbLimite")->text(), QStringLiteral("1.000,00"));
        QCOMPARE(c->findChild<QLabel *>("lbDisponivel")->text(), QStringLiteral("750,00"));
        QCOMPARE(c->findChild<QLabel *>("lbTitFatura")->text(), QStringLiteral("Prox. Fatura"));
        QVERIFY(!c->findChild<QLabel *>("lbProxFatura")->text().isEmpty());
        QCOMPARE(f->pnResContas->width(), 292);
        // The card is not one of the accounts.
        QCOMPARE(f->tbvResContas->RecordCount(), 1);

        QCOMPARE(f->mnOcultarCartao->text(), QStringLiteral("Ocultar painel de Cartões de Crédito"));
        f->mnOcultarCartao->trigger();
        QVERIFY(f->pnResCartao->isHidden());
        QCOMPARE(f->pnResContas->width(), 292 + f->pnResCartao->width() / 2);
        // The section and the name given to the settings become group and key in the user's ini
        // file, hence "ResFinanceiro/ShowResCartao".
        QSettings ini(Settings->UserSettingFileName(), QSettings::IniFormat);
        QCOMPARE(ini.value("ResFinanceiro/ShowResCartao").toInt(), 0);
        QVERIFY(QFileInfo(Settings->UserSettingFileName()).fileName() == QStringLiteral("Users_Settings.ini"));

        // The assignment matters: abrir has deleted the frame f pointed to, and the tile in c with
        // it.
        f = abrir();
        QVERIFY(f->pnResCartao->isHidden());
        // The open-invoice variant of the caption.
        Settings->StoreIntUserProp("ResFinanceiro", "ShowResCartao", 1);
        ConfigData->SetResFinProxFatCartao(0);
        // Both settings changed above are taken up by the open frame here, without a restart or a
        // new frame.
        f->UpdateFrame();
        QVERIFY(f->pnResCartao->isVisible());
        QCOMPARE(f->Cartoes().first()->findChild<QLabel *>("lbTitFatura")->text(), QStringLiteral("Fat. Aberta"));
    }

    // Accounts in two currencies: grouped by symbol with each currency's sum of the summed
    // balances; "saldo disponível" sums the default currency only, prefixed by its symbol.
    void duasMoedas()
    {
        // The currency row comes before the account that refers to it. Its rate of 5 must not show
        // in the totals: each group is summed in its own currency, so 300 stays 300.
        const int dolar = Connection->IdGenerator();
        exec(QStringLiteral("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (:id, 'Dólar', 'US$', 5)"), {{"id", dolar}});
        const int banco = conta(QStringLiteral("Banco"));
        const int exterior = conta(QStringLiteral("Exterior"), 2, dolar);
        const int reserva = conta(QStringLiteral("Reserva"));
        // Keeps the account in the list but out of the sums, so its 500 is missing from the R$
        // group and from the available balance.
        exec(QStringLiteral("update CONTA set SOMA_SALDO = 0 where ID = :id"), {{"id", reserva}});
        lanc(banco, 0, 1000, m_hoje.addDays(-3));
        lanc(exterior, 0, 300, m_hoje.addDays(-3));
        lanc(reserva, 0, 500, m_hoje.addDays(-3));
        TResFinanceiroFrame *f = abrir();
        QCOMPARE(f->tbvResContas->ColumnByFieldName("MOEDA_SIGLA")->GroupIndex(), 0);
        QCOMPARE(grupos(f->tbvResContas), (QStringList{"R$|1.000,00|", "US$|300,00|"}));
        QCOMPARE(txt(f->cxSaldoDisponivel), QStringLiteral("R$ 1.000,00"));
        // Neither the 300 in dollars nor the 500 of the unsummed account is in it; either would
        // change the 1000.
        QCOMPARE(f->SaldoAtual(), Money::fromInt(1000));
        QCOMPARE(fundo(f->cxSaldoDisponivel), TResFinanceiroFrame::FundoPositivo);

        // One currency again: no grouping, no prefix; a negative total is red on red.
        exec(QStringLiteral("update CONTA set INATIVO = 1 where ID = :id"), {{"id", exterior}});
        // Takes the account to 1000 - 1500 = -500, which the label writes in brackets.
        lanc(banco, 1, 1500, m_hoje.addDays(-1));
        // Reads the accounts again in the same frame. With the dollar account inactive one
        // currency is left, which also removes the grouping.
        f->AbrirResContas();
        QCOMPARE(f->tbvResContas->ColumnByFieldName("MOEDA_SIGLA")->GroupIndex(), -1);
        QCOMPARE(txt(f->cxSaldoDisponivel), QStringLiteral("(500,00)"));
        QCOMPARE(cor(f->cxSaldoDisponivel), TResFinanceiroFrame::CorNegativo);
        QCOMPARE(fundo(f->cxSaldoDisponivel), TResFinanceiroFrame::FundoNegativo);
        // The negative account is red, the unsummed one's balance grey.
        const kit::GridView *g = f->tbvResContas;
        // Three accounts remain: the two created here and the template's wallet, which takes the
        // place between them.
        const int recBanco = g->RecordIndexes().at(0);
        const int recReserva = g->RecordIndexes().at(2);
        QCOMPARE(g->Value(recBanco, "NOME").toString(), QStringLiteral("Banco"));
        // Finds the column by its field name among the shown ones, since positions can shift with
        // the grouping. A field that isn't shown gives an invalid colour.
        const auto corCelula = [&](int rec, const char *campo) {
            const QModelIndex i = g->GroupModel()->IndexOfRecord(rec);
            for (int c = 0; c < g->GroupModel()->columnCount(); ++c)
                if (g->GroupModel()->ShownColumns().at(c)->FieldName() == QLatin1String(campo))
                    return i.siblingAtColumn(c).data(Qt::ForegroundRole).value<QColor>();
            return QColor();
        };
        QCOMPARE(corCelula(recBanco, "NOME"), QColor(185, 0, 0));
        QCOMPARE(corCelula(recReserva, "Saldo"), QColor(212, 212, 212));
        // An invalid colour here means that the cell has none of its own. The same column was
        // found for the other account above, so it is not a missing column.
        QVERIFY(!corCelula(recReserva, "NOME").isValid());
    }

    // The upcoming items: a payable due in ten days, in the next month, is left out under the
    // month button and listed, red, under the 15-day one; pressing that again changes nothing.
    void proximos15Dias()
    {
        // Late in the month, so that ten days ahead falls in June. The restart lets the modules
        // begin on the new date, and the items are inserted after it.
        Relogio::Fixar(QDateTime(QDate(2024, 5, 25), QTime(9, 0)));
        reiniciar();
        programacao(1, 1, QDate(2024, 6, 4), 80);
        programacao(0, 1, QDate(2024, 5, 28), 200);
        TResFinanceiroFrame *f = abrir();
        QCOMPARE(f->FiltroBtResProg(), f->btMesAtualProg);
        QVERIFY(f->btMesAtualProg->Down());
        QCOMPARE(f->tbvResProg->RecordCount(), 1);
        QCOMPARE(f->Receber(), Money::fromInt(200));
        QCOMPARE(f->Pagar(), Money());

        QTest::mouseClick(f->bt15Dias, Qt::LeftButton);
        QCOMPARE(f->FiltroBtResProg(), f->bt15Dias);
        QVERIFY(f->bt15Dias->Down());
        QVERIFY(!f->btMesAtualProg->Down());
        kit::GridView *g = f->tbvResProg;
        QCOMPARE(g->RecordCount(), 2);
        // The June item is expected last. Its due date is checked before its colour, so a change
        // of order shows up as a wrong date.
        const int rec = g->RecordIndexes().last();
        QCOMPARE(g->Value(rec, "Vencimento").toDate(), QDate(2024, 6, 4));
        QCOMPARE(g->GroupModel()->IndexOfRecord(rec).data(Qt::ForegroundRole).value<QColor>(), QColor(185, 0, 0));
        QCOMPARE(grupos(g).size(), 2);
        QVERIFY(grupos(g).first().startsWith(QStringLiteral("Este mês")));
        QVERIFY(grupos(g).last().startsWith(QStringLiteral("Próximos meses")));
        // The payable was stored as 80 and comes back negative, so the expected result is the
        // plain sum 200 - 80 = 120.
        QCOMPARE(f->Pagar(), Money::fromInt(-80));
        QCOMPARE(txt(f->cxAPagar), QStringLiteral("(80,00)"));
        QCOMPARE(txt(f->cxResultadoPrevisto), QStringLiteral("120,00"));
        QCOMPARE(fundo(f->cxResultadoPrevisto), TResFinanceiroFrame::FundoPositivo);
        // The analysis keeps the figures of the opening.
        QCOMPARE(txt(f->cxAnalisePagar), QStringLiteral("0,00"));

        // The projection chart follows the list, one point per day.
        QCOMPARE(f->chtProjecao->Categorias().size(), 16);
        // The 16 points run from 25 May to 9 June with both ends counted: 7 days in May and 9 in
        // June.
        QTest::mouseClick(f->btGraficoProj, Qt::LeftButton);
        QVERIFY(f->chtProjecao->isVisible());

        QTest::mouseClick(f->bt15Dias, Qt::LeftButton);
        QVERIFY(f->bt15Dias->Down());
        QCOMPARE(g->RecordCount(), 2);
    }

    // "Lançar Despesa...": a 50,00 expense updates what was paid, the available balance and
    // the balance for the month, and leaves the upcoming list as it was.
    void novaDespesaAtualiza()
    {
        programacao(1, 1, QDate(2024, 5, 20), 30);
        TResFinanceiroFrame *f = abrir();
        QCOMPARE(f->tbvResProg->RecordCount(), 1);
        // Available balance less what is still to pay: 0 - 30.
        QCOMPARE(txt(f->cxBalanco), QStringLiteral("(30,00)"));
        // Entered meanwhile and not shown until the next opening.
        programacao(1, 1, QDate(2024, 5, 21), 10);
        QVERIFY(DriveModal([&] { QTest::mouseClick(f->btLancarDespesa, Qt::LeftButton); }, [&](QWidget *d) {
            // The account is set straight on the dataset behind the dialog; the other fields are
            // typed as a user would.
            LancamentoData->qrLancamentos.fieldByName("CONTA_ID").setValue(1);
            auto *descricao = Find<QLineEdit>(d, "edtDescricao");
            descricao->setFocus();
            QTest::keyClicks(descricao, QStringLiteral("Mercado"));
            auto *valor = Find<QLineEdit>(d, "cedValor");
            valor->setFocus();
            // The typed 50 has to replace the amount already in the field, not be added to it.
            valor->selectAll();
            QTest::keyClicks(valor, QStringLiteral("50"));
            // Leaves the field before saving, so that the edit has handed over its value when the
            // button is pressed.
            QTest::keyClick(valor, Qt::Key_Tab);
            QTest::mouseClick(Find<TznButton>(d, "btnSalvar"), Qt::LeftButton);
        }));
        // The frame may update some time after the dialog has closed, so the check is repeated
        // until it holds or times out.
        QTRY_COMPARE(txt(f->cxPago), QStringLiteral("(50,00)"));
        QTRY_COMPARE(txt(f->cxSaldoDisponivel), QStringLiteral("(50,00)"));
        // -50 paid and -30 still to pay. Had the list been read again, the extra 10 would make it
        // (90,00).
        QTRY_COMPARE(txt(f->cxBalanco), QStringLiteral("(80,00)"));
        QCOMPARE(txt(f->cxResultadoMes), QStringLiteral("(50,00)"));
        QCOMPARE(fundo(f->cxResultadoMes), TResFinanceiroFrame::FundoNegativo);
        QCOMPARE(f->tbvResProg->RecordCount(), 1);
        QVERIFY(!f->pnSemDespesas->isVisible());

        // Not an observer once closed.
        f->CloseFrame();
        QVERIFY(DriveModal([&] { LancamentoData->NovaDespesa(-1, -1); }, [](QWidget *d) { d->close(); }));
        // Gives a delayed update the time to arrive. Without the wait the check below would pass
        // even if the frame were still listening.
        QTest::qWait(150);
        // The closed frame still exists in its window, so its label can be read.
        QCOMPARE(txt(f->cxPago), QStringLiteral("(50,00)"));
    }

    // Twelve expense categories: nine bars, the last "(Outros)", rounded and filled in the
    // palette's colours with the name in the contrasting colour; large amounts lose their
    // decimals; the last 30 days change the title.
    void graficosDoMes()
    {
        // Eight categories keep their own bar and the rest share the ninth. With the largest
        // first, that is 100 + 90 + 80 + 70 = 340 under "(Outros)".
        const QList<double> valores{900, 800, 700, 600, 500, 400, 300, 200, 100, 90, 80, 70};
        for (int i = 0; i < valores.size(); ++i)
            lanc(1, 1, valores[i], m_hoje.addDays(-(i % 10)), categoria(QStringLiteral("Gasto %1").arg(i + 1), 1));
        lanc(1, 0, 150000, m_hoje.addDays(-1), categoria(QStringLiteral("Venda"), 0));
        TResFinanceiroFrame *f = abrir();
        TBarrasHorizontais *g = f->chtDespesas;
        QCOMPARE(g->Categorias().size(), 9);
        QCOMPARE(g->Categorias().last(), QStringLiteral("(Outros)"));
        QCOMPARE(g->Categorias().first(), QStringLiteral("Gasto 1"));
        QCOMPARE(f->chtReceitas->Categorias(), QStringList{QStringLiteral("Venda")});

        const QImage img = g->grab().toImage();
        // The bar's rectangle depends on the widget's size, so it is asked for with the size that
        // was just grabbed.
        const QRectF barra = g->Barra(0, g->size());
        const QColor preenchimento = LightenColor(CoresDespesas[0], 4);
        // Sampled a quarter of the width right of the centre, at three quarters of the bar, to
        // stay clear of the name written from the left.
        QCOMPARE(img.pixelColor(barra.center().toPoint() + QPoint(barra.width() / 4, 0)), preenchimento);
        // Rounded: the very corner is not the bar's colour.
        QVERIFY(img.pixelColor(barra.topLeft().toPoint()) != preenchimento);
        QCOMPARE(g->CorRotulo(0, g->size()), ContrastTextColor(preenchimento));
        // Searches a strip near the left end of the bar for one pixel in exactly the label's
        // colour. Smoothed edges of the letters are blends and don't match, so a single full pixel
        // is enough.
        bool texto = false;
        for (int x = int(barra.left()) + 5; x < int(barra.left()) + 60 && !texto; ++x)
            for (int y = int(barra.top()); y < int(barra.bottom()) && !texto; ++y)
                texto = img.pixelColor(x, y) == ContrastTextColor(preenchimento);
        QVERIFY(texto);
        // The shared bar takes its colour by position like the others. CorBarra gives the palette
        // colour itself, while the painted fill checked above is a lighter one.
        QCOMPARE(g->CorBarra(8), CoresDespesas[8]);

        QCOMPARE(txt(f->cxRecebido), QStringLiteral("150.000"));
        QCOMPARE(f->cxRecebido.Valor->toolTip().trimmed(), QStringLiteral("150.000,00"));
        QCOMPARE(cor(f->cxRecebido), TResFinanceiroFrame::CorPositivo);
        QCOMPARE(cor(f->cxPago), TResFinanceiroFrame::CorNegativo);
        // 150.000 received less 4.740 spent, so the result is positive.
        QCOMPARE(fundo(f->cxResultadoMes), TResFinanceiroFrame::FundoPositivo);
        QCOMPARE(f->pnTotaisRecDesp->width(), 160);

        QTest::mouseClick(f->bt30Dias, Qt::LeftButton);
        QVERIFY(f->bt30Dias->Down() && !f->btMesAtualRecDesp->Down());
        QCOMPARE(f->lbTituloRecDesp->text(), QStringLiteral("Receitas e Despesas dos últimos 30 dias"));
        // The entries lie within nine days, so they are in the 30-day period as well and the
        // number of bars stays the same.
        QCOMPARE(g->Categorias().size(), 9);

        // Saves a picture of the window when the variable holds a file path; otherwise nothing is
        // written.
        if (!qEnvironmentVariableIsEmpty("TALVORO_SCREENSHOT"))
            m_janela->grab().save(qEnvironmentVariable("TALVORO_SCREENSHOT"));
    }

    void saudacao_data()
    {
        // The rows sit on the limits: 11:59 is the last minute of the morning greeting, and 12:00
        // and 18:00 are the first of the next two.
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("texto");
        QTest::addRow("11:59") << QTime(11, 59) << QStringLiteral("Bom dia.");
        QTest::addRow("12:00") << QTime(12, 0) << QStringLiteral("Boa tarde.");
        QTest::addRow("18:00") << QTime(18, 0) << QStringLiteral("Boa noite.");
    }
    void saudacao()
    {
        QFETCH(QTime, hora);
        QFETCH(QString, texto);
        // The clock has to be moved before abrir, as the greeting is checked right after the
        // opening. No restart is needed for it.
        Relogio::Fixar(QDateTime(m_hoje, hora));
        QCOMPARE(abrir()->lbSaudacao->text(), texto);
    }
};

// Creates the application object the widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_TResFinanceiroFrame)
#include "tst_TResFinanceiroFrame.moc"
