// The clearing routines on a copy of the template: their delete orders (and the migration's)
// against the file's foreign keys, every combination the clear-data wizard runs on a file with a row in each
// table, the settled-only clear keeping what is open, and the import's clear answering
// false with its earlier statements committed.
#include "ArquivoRico.h"
#include "OrdemExclusao.h"
#include "TestDataFile.h"
#include "data/Backup.TableData.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QTest>

using namespace arquivo_rico;

namespace {
// Every statement list the wizard runs, in its order, by option.
QStringList Seguidos(std::initializer_list<QStringList> aListas)
{
    // Joins the lists in argument order and keeps repeats, so a table cleared by two options
    // appears twice, as it would when both run.
    QStringList r;
    for (const QStringList &l : aListas)
        r += l;
    return r;
}
} // namespace

// QTest calls init() and cleanup() around every test function and every data row, so a test can
// empty or damage its file without touching the next one.
class tst_ApagarDados : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ordensRespeitamAsChaves_data();
    void ordensRespeitamAsChaves();
    void apagarTudo();
    void quitadasMantemOQueEstaAberto();
    void sozinhasCadaComandoConfirmado();
    void importacao();
    void importacaoFalhaDepoisDeConfirmarOsAnteriores();

private:
    // Before the connection opens: a trigger that refuses deleting from aTabela.
    void recusarExclusao(const QString &aTabela)
    {
        // This attachment is closed again before conectar() opens the file, so the connection
        // under test meets the trigger as part of the schema.
        fb::Database db;
        db.attach(m_file->path());
        // The exception has to exist before the trigger, whose body names it.
        db.executeImmediate(QStringLiteral("create exception E_RECUSA 'exclusao recusada pelo teste'"));
        // A before delete trigger in Firebird fires per row, so it refuses nothing on an empty
        // table. The tests depend on the rows that conectar() puts in afterwards.
        db.executeImmediate(QStringLiteral("create trigger T_RECUSA for %1 before delete as begin exception E_RECUSA; end")
                                .arg(aTabela));
        db.detach();
    }
    // Kept out of init() because recusarExclusao() has to run before the connection opens, and
    // because the foreign key test works without the added rows.
    void conectar()
    {
        m_conn = std::make_unique<TConnection>();
        m_conn->Conectar(m_file->path());
        Preencher();
    }
    // A count as another attachment sees it: only what was committed.
    int confirmado(const QString &aTabela)
    {
        fb::Database db;
        db.attach(m_file->path());
        fb::Transaction tr(db);
        // The table name is pasted into the statement, since SQL takes no parameter there. Pass
        // plain table names.
        const int n = fb::queryValue(db, tr, QStringLiteral("select count(*) from ") + aTabela).toInt();
        tr.commit();
        db.detach();
        return n;
    }

    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
};

void tst_ApagarDados::init()
{
    // QSKIP in init() also skips the test function itself. m_file is then still null, which the
    // resets in cleanup() accept.
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    m_file = std::make_unique<TestDataFile>();
    QVERIFY(m_file->copyTemplate());
}

void tst_ApagarDados::cleanup()
{
    // The connection has the file open, so it goes before the object that owns the file.
    m_conn.reset();
    m_file.reset();
}

void tst_ApagarDados::ordensRespeitamAsChaves_data()
{
    using namespace ComandosApagar;
    // The first column lists the tables in the order they are emptied. The second lists the
    // columns set to null beforehand, written TABLE.COLUMN as in the last row.
    QTest::addColumn<QStringList>("tabelas");
    QTest::addColumn<QStringList>("anuladas");
    // Both columns are worked out from the same command list, so a changed command changes the
    // expectation with it. QTest runs this function before init(), so no connection is available
    // here.
    auto linha = [](const char *aNome, const QStringList &aComandos) {
        QTest::newRow(aNome) << TabelasApagadas(aComandos) << ColunasAnuladas(aComandos);
    };
    // The full clear starts with ProgramacoesTodas. The other wizard rows start with
    // ProgramacoesQuitadas and, where they clear the rest of the schedules, do so after
    // Lancamentos.
    linha("apagar todos", Seguidos({ProgramacoesTodas, Lancamentos, Contas, Clientes}));
    linha("lancamentos", Seguidos({ProgramacoesQuitadas, Lancamentos}));
    linha("lancamentos e programacao", Seguidos({ProgramacoesQuitadas, Lancamentos, ProgramacoesTodas}));
    linha("com contas", Seguidos({ProgramacoesQuitadas, Lancamentos, ProgramacoesTodas, Contas}));
    linha("com favorecidos", Seguidos({ProgramacoesQuitadas, Lancamentos, ProgramacoesTodas, Clientes}));
    linha("escolhidos todos", Seguidos({ProgramacoesQuitadas, Lancamentos, ProgramacoesTodas, Contas, Clientes}));
    linha("importacao", DadosParaImportacao);
    // The migration empties its tables the same way (payees naming payees cleared first).
    QTest::newRow("migracao") << TBackupTableData::TabelasLimparDados
                              << QStringList{"CLIENTE.TRANSP_ID", "CLIENTE.VENDEDOR_ID"};
}

void tst_ApagarDados::ordensRespeitamAsChaves()
{
    QFETCH(QStringList, tabelas);
    QFETCH(QStringList, anuladas);
    // Connects directly instead of through conectar(): the check compares table orders with the
    // keys declared in the file and needs no added rows.
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
    // With no tables there would be nothing to compare and the check below would pass without
    // proving anything.
    QVERIFY(!tabelas.isEmpty());
    const QStringList problemas = ChavesQueImpedemExclusao(tabelas, anuladas);
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QStringLiteral("; "))));
}

void tst_ApagarDados::apagarTudo()
{
    conectar();
    // Counted after conectar(), so the figure includes whatever Preencher() added.
    const int planos = Contar(QStringLiteral("PLAN_CONTA"));
    {
        // The four routines share one unit and are committed together by Confirmar(). The inner
        // scope ends the unit before another attachment counts the rows.
        TransacaoUnica unidade;
        ApagarProgramacoes(true);
        ApagarLancamentos();
        ApagarContas();
        ApagarClientes();
        unidade.Confirmar();
    }
    for (const char *t : {"CONTA", "CONTA_ANEXOS", "FATURA_CONTA", "CLIENTE", "ENDERECOS", "CLIENTE_ANEXOS", "LANCAMENTOS",
                          "LANCAMENTOS_DIV", "LANCAMENTOS_ANEXOS", "RECIBO", "PROGRAMACAO", "PROGRAMACAO_DIV",
                          "PROGRAMACAO_ANEXOS", "HISTORICO_PROG", "HISTORICO_TRANSF", "PROGRAMACAO_GRUPO",
                          "PROG_GRUPO_ORIGEM", "PROG_GRUPO_NOVO", "TRANSFERENCIA", "PROGRAMACAO_CACHE"})
        QVERIFY2(confirmado(QLatin1String(t)) == 0, t);
    // The chart of accounts and its budget link are not part of this clear, so both must come
    // through with their rows.
    QCOMPARE(confirmado(QStringLiteral("PLAN_CONTA")), planos);
    QCOMPARE(confirmado(QStringLiteral("PLAN_ORC_PCONTA")), 1);
}

void tst_ApagarDados::quitadasMantemOQueEstaAberto()
{
    conectar();
    // With false the routine removes the settled schedules and transfers and keeps the open ones;
    // apagarTudo() passes true to empty the tables.
    ApagarProgramacoes(false);
    ApagarLancamentos();
    // Collects the first column of each row, so the checks compare which ids are left and not just
    // how many.
    auto ids = [](const QString &sql) {
        QList<int> r;
        for (const auto &l : ConsultarLinhas(sql))
            r << l.value(0).toInt();
        return r;
    };
    QCOMPARE(ids(QStringLiteral("select ID from PROGRAMACAO order by ID")), (QList<int>{ProgAberta, ProgNovaDoGrupo}));
    QCOMPARE(ids(QStringLiteral("select ID from TRANSFERENCIA")), QList<int>{TransfAberta});
    // The group lost its origin: it goes with its links; its open new schedule stays alone.
    QCOMPARE(Contar(QStringLiteral("PROGRAMACAO_GRUPO")) + Contar(QStringLiteral("PROG_GRUPO_NOVO"))
                 + Contar(QStringLiteral("PROG_GRUPO_ORIGEM")),
             0);
    // PROGRAMACAO_ID holds transfer ids as well as schedule ids here, so the rows are ordered by
    // TIPO first and the open transfer comes last.
    QCOMPARE(ids(QStringLiteral("select PROGRAMACAO_ID from PROGRAMACAO_CACHE order by TIPO, PROGRAMACAO_ID")),
             (QList<int>{ProgAberta, ProgNovaDoGrupo, TransfAberta}));
    // One split line and one attachment remain, those of schedules that were kept. A count of 0
    // would mean the clear took too much.
    QCOMPARE(Contar(QStringLiteral("PROGRAMACAO_DIV")), 1);
    QCOMPARE(Contar(QStringLiteral("PROGRAMACAO_ANEXOS")), 1);
    QCOMPARE(confirmado(QStringLiteral("LANCAMENTOS")), 0);
    QCOMPARE(confirmado(QStringLiteral("CONTA")), 3);
}

void tst_ApagarDados::sozinhasCadaComandoConfirmado()
{
    recusarExclusao(QStringLiteral("LANCAMENTOS"));
    conectar();
    // Called outside a TransacaoUnica, so each statement of the routine commits by itself and the
    // error leaves the earlier ones done.
    QVERIFY_THROWS_EXCEPTION(fb::Error, ApagarLancamentos());
    // The statements before the refused one stay committed; the transactions stay.
    QCOMPARE(confirmado(QStringLiteral("RECIBO")), 0);
    QCOMPARE(confirmado(QStringLiteral("LANCAMENTOS_DIV")), 0);
    QCOMPARE(confirmado(QStringLiteral("LANCAMENTOS")), 2);

    // In a unit that is not confirmed nothing stays.
    ExecutarComando(QStringLiteral("insert into RECIBO (ID, LANCAMENTO_ID) values (900900, 900401)"));
    // RECIBO was emptied above and now has one new row, which can point at 900401 because the
    // delete of LANCAMENTOS was refused. That row shows whether the unit undoes its work.
    try {
        TransacaoUnica unidade;
        ApagarLancamentos();
        unidade.Confirmar();
        QFAIL("the refused delete did not raise");
    } catch (const fb::Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("exclusao recusada pelo teste")), qPrintable(e.message()));
    }
    // The routine deleted this receipt before it reached the refused table. Finding it again shows
    // that leaving the unit without Confirmar() rolled the delete back.
    QCOMPARE(confirmado(QStringLiteral("RECIBO")), 1);
}

void tst_ApagarDados::importacao()
{
    conectar();
    const int clientes = Contar(QStringLiteral("CLIENTE"));
    // Gives one payee a category, so the null check at the end has at least one value that had to
    // be cleared.
    ExecutarComando(QStringLiteral("update CLIENTE set PLANCONTA_ID = (select min(ID) from PLAN_CONTA) where ID = 900301"));
    QVERIFY(ApagarDadosParaImportacao());
    for (const char *t : {"LANCAMENTOS", "PROGRAMACAO", "TRANSFERENCIA", "CONTA", "FATURA_CONTA", "PLAN_CONTA",
                          "PLAN_ORC_PCONTA", "PROGRAMACAO_GRUPO", "PROGRAMACAO_CACHE", "RECIBO"})
        QVERIFY2(confirmado(QLatin1String(t)) == 0, t);
    // Payees stay, without their category.
    QCOMPARE(confirmado(QStringLiteral("CLIENTE")), clientes);
    QCOMPARE(Contar(QStringLiteral("CLIENTE"), QStringLiteral("PLANCONTA_ID is not null")), 0);
}

void tst_ApagarDados::importacaoFalhaDepoisDeConfirmarOsAnteriores()
{
    recusarExclusao(QStringLiteral("CONTA"));
    conectar();
    // The import's clear reports the failure as false and lets no exception out, unlike
    // ApagarLancamentos() above.
    QVERIFY(!ApagarDadosParaImportacao());
    QCOMPARE(confirmado(QStringLiteral("LANCAMENTOS")), 0);
    QCOMPARE(confirmado(QStringLiteral("PROGRAMACAO")), 0);
    // The categories are emptied before the accounts, so they are already gone when the delete of
    // CONTA is refused.
    QCOMPARE(confirmado(QStringLiteral("PLAN_CONTA")), 0);
    // The refused statement itself is undone whole: the three accounts are still there.
    QCOMPARE(confirmado(QStringLiteral("CONTA")), 3);
}

QTEST_GUILESS_MAIN(tst_ApagarDados)
#include "tst_ApagarDados.moc"
