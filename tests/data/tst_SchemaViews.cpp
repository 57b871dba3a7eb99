// The views as the template holds them, read over a copy of the template with a few rows;
// and an outside check that isql reads the template's schema version.
#include "TestDataFile.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/schema/SqlScript.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

// Each test, and each data row of a test, gets its own copy of the template with an open
// connection, a transaction and a second account. Tests insert entries through exec() and read the
// views through rows(); both commit at once, so no test leaves work open between calls or sees
// rows of another test.
class tst_SchemaViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void transferConversion_data();
    void transferConversion();
    void cancelledIsListedButNotCounted();
    void transferIsListedInBothAccounts();
    void everyViewOpens();
    void isqlReadsTheTemplateVersion();

private:
    void exec(const QString &sql);
    QList<QVariantList> rows(const QString &sql);

    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<fb::Database> m_db;
    std::unique_ptr<fb::Transaction> m_tr;
};

void tst_SchemaViews::init()
{
    // File, connection, transaction: each needs the one before it, and cleanup() releases them in
    // the opposite order.
    m_file = std::make_unique<TestDataFile>();
    QVERIFY(m_file->copyTemplate());
    m_db = std::make_unique<fb::Database>();
    m_db->attach(m_file->path());
    m_tr = std::make_unique<fb::Transaction>(*m_db);
    // Account 1 is the template's wallet; account 2 a second one.
    exec("INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID, SHOW_LISTAS, SHOW_RES_FIN, SHOW_PROJ_PROG, "
         "ASSOCIAR_FAT_AUTO) VALUES (2, 2, 'Banco', 0, 1, 1, 1, 1, 0)");
}

// Transaction first, then connection, then file, as each one uses the next. Resetting an empty
// pointer does nothing, so this may run twice, as it does in the isql test.
void tst_SchemaViews::cleanup()
{
    m_tr.reset();
    m_db.reset();
    m_file.reset();
}

void tst_SchemaViews::exec(const QString &sql)
{
    // The commit below ends the transaction, so each call has to see that one is running.
    m_tr->startIfNeeded();
    fb::execSql(*m_db, *m_tr, sql);
    m_tr->commit();
}

QList<QVariantList> tst_SchemaViews::rows(const QString &sql)
{
    const auto r = fb::queryRows(*m_db, *m_tr, sql);
    m_tr->commit();
    return r;
}

// The old amount is always 100 and the quote is 2 in the first three rows: flag 1 gives 100 * 2 =
// 200, flag 0 gives 100 / 2 = 50, and a null flag leaves 100.
void tst_SchemaViews::transferConversion_data()
{
    QTest::addColumn<QVariant>("transferencia");
    QTest::addColumn<double>("cotacao");
    QTest::addColumn<QVariant>("received");

    QTest::addRow("multiply by the quote") << QVariant(1) << 2.0 << QVariant(200.0);
    QTest::addRow("divide by the quote") << QVariant(0) << 2.0 << QVariant(50.0);
    QTest::addRow("no conversion") << QVariant() << 2.0 << QVariant(100.0);
    // Changed on purpose: a quote of 0 counts as 1, as in the statement and the transfer
    // editor, instead of the division adding nothing.
    QTest::addRow("quote 0 counts as 1") << QVariant(0) << 0.0 << QVariant(100.0);
}

void tst_SchemaViews::transferConversion()
{
    QFETCH(QVariant, transferencia);
    QFETCH(double, cotacao);
    QFETCH(QVariant, received);
    m_tr->startIfNeeded();
    // The flag is bound as a parameter so that the invalid QVariant of the third row reaches the
    // column as null.
    fb::execSql(*m_db, *m_tr,
                "INSERT INTO LANCAMENTOS (ID, CONTA_ID, CONTA_TRANSF_ID, TIPO, STATUS, RECONCILIADO, DATA, VALOR, "
                "COTACAO, TRANSFERENCIA) VALUES (10, 1, 2, 2, 0, 0, '2024-03-01', 100, :cot, :tr)",
                {{"cot", cotacao}, {"tr", transferencia}});
    m_tr->commit();
    // One stored transfer gives two rows in the view. Account 1 loses the plain 100 whatever the
    // quote, and only the amount arriving in account 2 is converted.
    const auto r = rows("select CONTA_ID, TOTAL from TOTALLANCPORCONTADATA order by CONTA_ID");
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0][0].toInt(), 1);
    QCOMPARE(r[0][1].toDouble(), -100.0);
    QCOMPARE(r[1][0].toInt(), 2);
    QCOMPARE(r[1][1].isNull(), received.isNull());
    if (!received.isNull())
        QCOMPARE(r[1][1].toDouble(), received.toDouble());
}

void tst_SchemaViews::cancelledIsListedButNotCounted()
{
    // STATUS 2 marks the entry as cancelled. It is the only entry the test adds, so a total view
    // that lets it through shows at least one row.
    exec("INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, DATA, VALOR, COTACAO) "
         "VALUES (11, 1, 1, 2, 0, '2024-03-01', 70, 1)");
    // Counting rows is stricter than checking for a zero total: the entry must not produce a line
    // at all. The view's name is the message, so a failure tells which one.
    for (const char *view : {"TOTALLANCPORCONTADATA", "TOTALLANCPORDATA", "TOTALLANCPORDATA_RESFIN",
                             "TOTALLANCPORDATA_PROJ", "TOTALLANCPORMES", "RECVSDESP", "FXCAIXATOTAL",
                             "FXCAIXATOTALTRANSF"})
        QVERIFY2(rows(QStringLiteral("select count(*) from %1").arg(view)).first().first().toInt() == 0, view);
    QCOMPARE(rows("select count(*) from LANCAMENTOSLIST where ID = 11").first().first().toInt(), 1);
    QCOMPARE(rows("select count(*) from LANCPORCCUSTO where ID = 11").first().first().toInt(), 1);
}

void tst_SchemaViews::transferIsListedInBothAccounts()
{
    exec("INSERT INTO LANCAMENTOS (ID, CONTA_ID, CONTA_TRANSF_ID, TIPO, STATUS, RECONCILIADO, DATA, VALOR, COTACAO, "
         "TRANSFERENCIA) VALUES (12, 1, 2, 2, 0, 0, '2024-03-01', 40, 1, 0)");
    // Entry 12 is stored once but listed twice, as TIPO 2 in the account it leaves and as TIPO 3
    // in the account it enters. Sorting by TIPO puts the leaving side first, which the indexes
    // below rely on.
    const auto r = rows("select CONTA_ID, TIPO, trim(PLANCONTA), CONTA_ORIGEM, CONTA_DESTINO from LANCAMENTOSLIST "
                        "where ID = 12 order by TIPO");
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0][0].toInt(), 1);
    QCOMPARE(r[0][1].toInt(), 2);
    QCOMPARE(r[1][0].toInt(), 2);
    QCOMPARE(r[1][1].toInt(), 3);
    QCOMPARE(r[1][2].toString(), QStringLiteral("Transferencia"));
    // The arriving row still names both ends: Carteira is account 1 of the template and Banco the
    // account added in init().
    QCOMPARE(r[1][3].toString(), QStringLiteral("Carteira"));
    QCOMPARE(r[1][4].toString(), QStringLiteral("Banco"));
}

void tst_SchemaViews::everyViewOpens()
{
    // One linked set of rows, so that the views have something to join: card account 3 is paid
    // from account 2, its invoice 1 holds entry 20 of 90, and that entry has a split. A schedule
    // with a cached instalment and a scheduled transfer complete it.
    SqlScript::Execute(*m_db, *m_tr, QStringLiteral(R"(
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (3, 'Aluguel', 1, 2, 2, 0);
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID, ASSOCIAR_FAT_AUTO, CONTAPGTO_ID) VALUES (3, (SELECT ID FROM TIPOCONTA WHERE SUB_TIPO = 2), 'Cartão', 0, 1, 0, 2);
INSERT INTO FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, SITUACAO) VALUES (1, 3, '2024-04-10', 1);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, DATA, VALOR, COTACAO, FATURA_ID, TIPO_ORIGEM) VALUES (20, 3, 1, 0, 0, '2024-03-20', 90, 1, 1, 0);
INSERT INTO LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR) VALUES (21, 20, 3, -90);
INSERT INTO PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, CLIENTE_ID, VALOR, VENCIMENTO, PARCELA, FREQUENCIA_ID, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO) VALUES (30, 1, 0, 1, 1, 80, '2024-05-01', 0, 5, 0, 0);
INSERT INTO PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) VALUES (1, 1, 30, 1, '2024-06-01');
INSERT INTO TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, NUMERO, VALOR, PARCELA, VENCIMENTO, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO) VALUES (31, 1, 2, '5', 10, 1, '2024-05-02', 0, 0);
)"));
    QCOMPARE(rows("select count(*) from PROGCACHELIST").first().first().toInt(), 5);
    // The open invoice shows up twice with its 90: as TIPO 4 in account 2, which pays it, and as
    // TIPO 5 in card account 3.
    const auto fatura = rows("select TIPO, CONTA_ID, CONTA_PARA_ID, VALOR from PROGCACHELIST where TIPO in (4, 5) order by TIPO");
    QCOMPARE(fatura.size(), 2);
    QCOMPARE(fatura[0][1].toInt(), 2);
    QCOMPARE(fatura[0][3].toDouble(), 90.0);
    QCOMPARE(fatura[1][1].toInt(), 3);
    QCOMPARE(fatura[1][3].toDouble(), 90.0);
    // The counts themselves do not matter. Running the query makes the server compile and read the
    // view, and a broken one raises an error that fails the test.
    for (const QString &view : m_db->viewNames())
        rows(QStringLiteral("select count(*) from %1").arg(view));
    QCOMPARE(rows("select count(*) from PROGRAMACAOLIST").first().first().toInt(), 2);
    // The date is the due date of the invoice, 10 April, and not the entry's own date of 20 March.
    QCOMPARE(rows("select DATAFAT from LANCPORCCUSTO where ID = 20 and TIPOREG = 1").first().first().toDate(),
             QDate(2024, 4, 10));
}

void tst_SchemaViews::isqlReadsTheTemplateVersion()
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        QSKIP("isql-fb (firebird3.0-utils) is not installed");
    // Drops the fixture's own connection and file before another process opens a data file. The
    // cleanup() that runs after the test then finds nothing left to release.
    cleanup();
    TestDataFile copy;
    QVERIFY(copy.copyTemplate());
    QProcess p;
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("sysdba"), copy.path()});
    QVERIFY(p.waitForStarted());
    // List mode prints each column name beside its value, which is why the check below can look
    // for VERSAO as well as the number.
    p.write("set list on; select V1 || '.' || V2 || '.' || V3 || '.' || V4 as VERSAO from DB_VERSAO;\n");
    // Ends isql's input. Without it the program would wait for more statements and the wait below
    // would run into its limit of 60 seconds.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("VERSAO")) && out.contains(QStringLiteral("6.0.19.999")),
             qPrintable(out + QString::fromLatin1(p.readAllStandardError())));
}

QTEST_GUILESS_MAIN(tst_SchemaViews)
#include "tst_SchemaViews.moc"
