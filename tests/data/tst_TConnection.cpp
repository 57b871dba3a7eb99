// The shared connection: ids, running numbers, sequences and schema questions.
#include "TestDataFile.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QTest>

// Each test gets a new file and a new connection from init(), so sequences start from zero and
// rows of one test never meet those of another.
class tst_TConnection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void idGeneratorHandsOutFreshIds();
    void proximoNumero_data();
    void proximoNumero();
    void sequences();
    void schemaQuestions();
    void versions();

private:
    // Runs in the connection's own transaction and does not commit; tests that create or drop
    // tables commit themselves.
    void exec(const QString &sql) { fb::execSql(m_conn->Database(), m_conn->Transaction(), sql); }

    // Declared before m_conn so that it is destroyed after it: the connection must be closed
    // before its file goes.
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
};

// The schema is built through a separate connection before Conectar(), because the list of tables
// is read when connecting and later ones would be missing from it.
void tst_TConnection::init()
{
    m_file = std::make_unique<TestDataFile>();
    m_file->createEmpty();
    {
        fb::Database db;
        db.attach(m_file->path());
        db.executeImmediate(QStringLiteral("create domain INT_DOMAIN as integer"));
        db.executeImmediate(QStringLiteral("create sequence ID_GENERATOR"));
        db.executeImmediate(QStringLiteral("create sequence SEQ_RECIBO"));
        db.executeImmediate(QStringLiteral("create table RECIBO (ID integer not null primary key, NUMERO INT_DOMAIN)"));
        db.executeImmediate(QStringLiteral("create table DB_VERSAO (V1 INT_DOMAIN, V2 INT_DOMAIN, V3 INT_DOMAIN, V4 INT_DOMAIN)"));
    }
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
    // The global Connection must point at the object that has just connected; cleanup() checks
    // that destroying the object clears it again.
    QCOMPARE(Connection, m_conn.get());
}

void tst_TConnection::cleanup()
{
    m_conn.reset();
    QCOMPARE(Connection, nullptr);
}

void tst_TConnection::idGeneratorHandsOutFreshIds()
{
    const int a = m_conn->IdGenerator();
    const int b = m_conn->IdGenerator();
    QCOMPARE(b, a + 1);
}

// A first number of 1 is the answer to an empty table and also to an unknown table or field; none
// of these raises an error.
void tst_TConnection::proximoNumero_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected");
    QTest::addRow("empty table") << QStringList{} << "RECIBO" << "NUMERO" << 1;
    // The greatest value counts, not the last inserted: 41 and then 7 give 41 + 1 = 42.
    QTest::addRow("greatest 41") << QStringList{"insert into RECIBO values (1, 41)", "insert into RECIBO values (2, 7)"}
                                 << "RECIBO" << "NUMERO" << 42;
    QTest::addRow("unknown table") << QStringList{} << "NAO_EXISTE" << "NUMERO" << 1;
    QTest::addRow("unknown field") << QStringList{"insert into RECIBO values (1, 41)"} << "RECIBO" << "OUTRO" << 1;
    QTest::addRow("not a plain name") << QStringList{} << "RECIBO T; drop table RECIBO" << "NUMERO" << 1;
}

void tst_TConnection::proximoNumero()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, expected);
    for (const QString &sql : setup)
        exec(sql);
    QCOMPARE(m_conn->ProximoNumero(table, field), expected);
    // Asked after every row, this also proves that RECIBO survived the row whose table name
    // contains a drop statement. The lower-case names must be found too.
    QVERIFY(m_conn->FieldExists(QStringLiteral("recibo"), QStringLiteral("numero")));
}

void tst_TConnection::sequences()
{
    QStringList names;
    m_conn->GetSequenceNames(names, false);
    QCOMPARE(names, (QStringList{"ID_GENERATOR", "SEQ_RECIBO"}));
    m_conn->GetSequenceNames(names, true);
    // With true the system's own sequences are listed as well, so there are more than the two
    // created in init().
    QVERIFY(names.size() > 2);

    // ProxSeqNumero() advances and returns 1; GetProxSeqNumero() then returns the same 1, the
    // current value; the next advance gives 2.
    QCOMPARE(m_conn->ProxSeqNumero(QStringLiteral("SEQ_RECIBO")), 1);
    QCOMPARE(m_conn->GetProxSeqNumero(QStringLiteral("SEQ_RECIBO")), 1);
    QCOMPARE(m_conn->ProxSeqNumero(QStringLiteral("SEQ_RECIBO")), 2);  // peeking does not advance

    m_conn->UpdateSequence(QStringLiteral("SEQ_RECIBO"), 50);
    QCOMPARE(m_conn->GetProxSeqNumero(QStringLiteral("SEQ_RECIBO")), 50);
    m_conn->UpdateSequence(QStringLiteral("SEQ_RECIBO"), 0);
    // UpdateSequence() sets the current value, so after 0 the next number is 1.
    QCOMPARE(m_conn->ProxSeqNumero(QStringLiteral("SEQ_RECIBO")), 1);
    m_conn->UpdateSequence(QStringLiteral("SEQ_RECIBO"), -5);  // ignored
    QCOMPARE(m_conn->ProxSeqNumero(QStringLiteral("SEQ_RECIBO")), 1);

    QVERIFY(m_conn->SequenceExists(QStringLiteral("seq_recibo")));
    QVERIFY(!m_conn->SequenceExists(QStringLiteral("SEQ_NADA")));
}

void tst_TConnection::schemaQuestions()
{
    QVERIFY(m_conn->TableExists(QStringLiteral("recibo")));
    QVERIFY(!m_conn->TableExists(QStringLiteral("NADA")));
    QVERIFY(!m_conn->FieldExists(QStringLiteral("NADA"), QStringLiteral("ID")));
    QVERIFY(m_conn->DomainExists(QStringLiteral("int_domain")));
    QVERIFY(!m_conn->DomainExists(QStringLiteral("MONEY_DOMAIN")));

    // A table created during this run is not in the list read when connecting.
    exec(QStringLiteral("create table NOVA (ID integer)"));
    // Firebird makes a new table usable only once the transaction that created it is committed.
    m_conn->Transaction().commit();
    QVERIFY(!m_conn->TableExists(QStringLiteral("NOVA")));
    // FieldExists() sees the new table, so unlike TableExists() it does not depend on the list
    // read at connection.
    QVERIFY(m_conn->FieldExists(QStringLiteral("NOVA"), QStringLiteral("ID")));

    const QString guid = TConnection::NewGUID();
    // 32 hexadecimal digits and 4 hyphens; with the braces it would be 38.
    QCOMPARE(guid.size(), 36);
    QVERIFY(!guid.contains(u'{'));
    QVERIFY(guid != TConnection::NewGUID());
}

void tst_TConnection::versions()
{
    QVERIFY(m_conn->FBVersion().startsWith(QStringLiteral("3.")));
    // An empty DB_VERSAO gives an empty text, whereas a missing table, tested at the end, raises
    // fb::Error with a fixed prefix.
    QCOMPARE(m_conn->DBVersao(), QString());
    exec(QStringLiteral("insert into DB_VERSAO values (6, 0, 19, 999)"));
    QCOMPARE(m_conn->DBVersao(), QStringLiteral("6.0.19.999"));
    exec(QStringLiteral("drop table DB_VERSAO"));
    m_conn->Transaction().commit();
    try {
        m_conn->DBVersao();
        QFAIL("no error");
    } catch (const fb::Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Erro ao Ler TB Versao: DB_VERSAO -> ")), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(tst_TConnection)
#include "tst_TConnection.moc"
