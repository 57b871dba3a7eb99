// TConnection::ApplyUpdates: cached edits of several datasets in one transaction, the
// fresh ids, the rollback that keeps every pending edit, and a retry that then succeeds.
#include "TestDataFile.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/TIBQuery.h"
#include "data/TUpdateSQL.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QTest>

namespace {
// The arguments are the insert, update and delete statements, in that order. The last two find the
// row by :OLD_ID, the key before the edit, and not by the new :ID.
const TUpdateSQL LancUpdate(QStringLiteral("insert into LANC (ID, DESCRICAO) values (:ID, :DESCRICAO)"),
                            QStringLiteral("update LANC set DESCRICAO = :DESCRICAO where ID = :OLD_ID"),
                            QStringLiteral("delete from LANC where ID = :OLD_ID"));
// The update writes VALOR alone, so a changed LANC_ID on an existing line would not reach the
// table.
const TUpdateSQL DivUpdate(QStringLiteral("insert into DIV (ID, LANC_ID, VALOR) values (:ID, :LANC_ID, :VALOR)"),
                           QStringLiteral("update DIV set VALOR = :VALOR where ID = :OLD_ID"),
                           QStringLiteral("delete from DIV where ID = :OLD_ID"));
} // namespace

// Each test function and data row starts on a new, empty file with two small tables. The queries
// are locals of the tests, so they are gone before cleanup() drops the connection.
class tst_ApplyUpdates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void twoDatasetsInOneTransaction();
    void failureInSecondRollsBackFirstAndKeepsBoth();
    void idAssignment_data();
    void idAssignment();
    void inactiveSkippedAndForeignRefused();

private:
    // Leaves the query closed; the test opens it, or leaves it closed on purpose. The name matters
    // because the apply error quotes it.
    void setUpQuery(TIBQuery &q, const QString &sql, const TUpdateSQL &update, const QString &name)
    {
        q.setObjectName(name);
        q.setSQL(sql);
        // The query receives a bare pointer, so the fixture owns the copy. Holding it through
        // unique_ptr keeps its address fixed when the vector grows.
        m_updates.push_back(std::make_unique<TUpdateSQL>(update));
        q.setUpdateObject(m_updates.back().get());
        // From here post() keeps the change in memory, and the statements run when ApplyUpdates()
        // is called.
        q.setCachedUpdates(true);
    }
    // Reads through a second transaction, which does not see uncommitted work of the connection's
    // shared one. A value found here was really committed.
    QVariant committed(const QString &sql)
    {
        fb::Transaction other(m_conn->Database());
        const QVariant v = fb::queryValue(m_conn->Database(), other, sql);
        other.commit();
        return v;
    }

    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
    std::vector<std::unique_ptr<TUpdateSQL>> m_updates;
};

void tst_ApplyUpdates::init()
{
    // Starts from an empty file and not from the template, so these tests need no prebuilt data
    // file and are not skipped.
    m_file = std::make_unique<TestDataFile>();
    m_file->createEmpty();
    {
        fb::Database db;
        // The tables are made through a separate attachment whose scope ends before the connection
        // under test opens the file.
        db.attach(m_file->path());
        db.executeImmediate(QStringLiteral("create sequence ID_GENERATOR"));
        // Starts the generated ids well above the small ones the tests set by hand, so a written
        // id shows where it came from.
        db.executeImmediate(QStringLiteral("alter sequence ID_GENERATOR restart with 100"));
        db.executeImmediate(QStringLiteral("create table LANC (ID integer not null primary key, DESCRICAO varchar(20))"));
        // The foreign key makes the order matter, since a DIV row needs its LANC row first. The
        // check on VALOR gives the tests a row the server refuses on demand.
        db.executeImmediate(QStringLiteral(
            "create table DIV (ID integer not null primary key, LANC_ID integer references LANC(ID),"
            " VALOR double precision check (VALOR <> 0))"));
    }
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
}

void tst_ApplyUpdates::cleanup()
{
    m_conn.reset();
    m_updates.clear();
    m_file.reset();
}

void tst_ApplyUpdates::twoDatasetsInOneTransaction()
{
    TIBQuery lanc, div;
    // No row has ID -1, so the query opens empty but with its columns known, ready for new
    // records.
    setUpQuery(lanc, QStringLiteral("select * from LANC where ID = -1"), LancUpdate, QStringLiteral("qrLancamentos"));
    setUpQuery(div, QStringLiteral("select * from DIV where LANC_ID = -1"), DivUpdate, QStringLiteral("qrLancamentosDiv"));
    lanc.open();
    div.open();
    // This record is left unposted on purpose: ApplyUpdates() has to post it, which the dsBrowse
    // check below confirms.
    lanc.append();
    lanc.fieldByName(QStringLiteral("ID")).setAsInteger(1);
    lanc.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Mercado"));
    // The split lines are posted before the transaction (they point at it), in list order after it.
    for (int i = 0; i < 2; ++i) {
        div.append();
        div.fieldByName(QStringLiteral("ID")).setAsInteger(10 + i);
        div.fieldByName(QStringLiteral("LANC_ID")).setAsInteger(1);
        // The two lines get 5 and 6, which gives the sum of 11 checked after the apply.
        div.fieldByName(QStringLiteral("VALOR")).setAsFloat(5 + i);
        div.post();
    }
    // The list order is the write order: LANC first, or the foreign key would refuse the lines.
    QVERIFY(m_conn->ApplyUpdates({&lanc, &div}));
    QCOMPARE(lanc.state(), dsBrowse);
    QVERIFY(!lanc.updatesPending());
    QVERIFY(!div.updatesPending());
    QCOMPARE(committed(QStringLiteral("select DESCRICAO from LANC where ID = 1")).toString(), QStringLiteral("Mercado"));
    QCOMPARE(committed(QStringLiteral("select sum(VALOR) from DIV where LANC_ID = 1")).toDouble(), 11.0);

    // Changes and deletions of posted rows go in a later apply.
    div.first();
    div.deleteRecord();
    div.edit();
    div.fieldByName(QStringLiteral("VALOR")).setAsFloat(9);
    QVERIFY(m_conn->ApplyUpdates(&div));
    // One row left with the value 9 proves that both the delete and the update ran, on the right
    // lines.
    QCOMPARE(committed(QStringLiteral("select count(*) from DIV")).toInt(), 1);
    QCOMPARE(committed(QStringLiteral("select VALOR from DIV")).toDouble(), 9.0);
}

void tst_ApplyUpdates::failureInSecondRollsBackFirstAndKeepsBoth()
{
    TIBQuery lanc, div;
    setUpQuery(lanc, QStringLiteral("select * from LANC"), LancUpdate, QStringLiteral("qrLancamentos"));
    setUpQuery(div, QStringLiteral("select * from DIV"), DivUpdate, QStringLiteral("qrLancamentosDiv"));
    lanc.open();
    div.open();
    lanc.append();
    lanc.fieldByName(QStringLiteral("ID")).setAsInteger(1);
    lanc.post();
    div.append();
    div.fieldByName(QStringLiteral("ID")).setAsInteger(10);
    div.fieldByName(QStringLiteral("LANC_ID")).setAsInteger(1);
    div.fieldByName(QStringLiteral("VALOR")).setAsFloat(0);  // refused by the check constraint
    div.post();

    // The LANC insert runs first and succeeds, then the DIV insert fails. The zero count after it
    // shows that the good insert was not kept.
    QVERIFY_THROWS_EXCEPTION(fb::Error, m_conn->ApplyUpdates({&lanc, &div}));
    QCOMPARE(committed(QStringLiteral("select count(*) from LANC")).toInt(), 0);
    // Nothing of the failed apply stays pending in the shared transaction either.
    m_conn->Transaction().commitRetaining();
    QCOMPARE(committed(QStringLiteral("select count(*) from LANC")).toInt(), 0);
    QVERIFY(lanc.updatesPending());
    QVERIFY(div.updatesPending());
    // The row must still count as inserted. If it were marked as applied, the retry would send an
    // update, or nothing, for a row that is not in the table.
    QCOMPARE(lanc.updateStatus(), usInserted);

    // The user corrects the line and saves again: both land.
    div.edit();
    div.fieldByName(QStringLiteral("VALOR")).setAsFloat(3);
    QVERIFY(m_conn->ApplyUpdates({&lanc, &div}));
    QCOMPARE(committed(QStringLiteral("select count(*) from LANC")).toInt(), 1);
    QCOMPARE(committed(QStringLiteral("select VALOR from DIV where ID = 10")).toDouble(), 3.0);
    QVERIFY(!lanc.updatesPending());
    QVERIFY(!div.updatesPending());
}

void tst_ApplyUpdates::idAssignment_data()
{
    // The column is a QVariant so that a null id can be told apart from 0.
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<bool>("fresh");
    // Null, 0 and -1 all mean that the record has no id yet, so each must be replaced by a
    // generated one. A real id such as 7 is kept.
    QTest::addRow("null") << QVariant() << true;
    QTest::addRow("zero") << QVariant(0) << true;
    QTest::addRow("minus one") << QVariant(-1) << true;
    QTest::addRow("seven kept") << QVariant(7) << false;
}

void tst_ApplyUpdates::idAssignment()
{
    QFETCH(QVariant, id);
    QFETCH(bool, fresh);
    TIBQuery lanc;
    setUpQuery(lanc, QStringLiteral("select * from LANC"), LancUpdate, QStringLiteral("qrLancamentos"));
    lanc.open();
    lanc.append();
    lanc.fieldByName(QStringLiteral("ID")).setValue(id);
    QVERIFY(m_conn->ApplyUpdates(&lanc));
    // The file is new for each data row, so the table holds just this one record and the select
    // needs no condition.
    const int written = committed(QStringLiteral("select ID from LANC")).toInt();
    // The generated id must also be written back to the dataset, or later edits would look for the
    // row under the wrong key.
    QCOMPARE(lanc.fieldByName(QStringLiteral("ID")).asInteger(), written);
    // Checked against a lower bound, so the test does not depend on which number the sequence
    // gives first.
    if (fresh)
        QVERIFY(written >= 100);  // from ID_GENERATOR
    else
        QCOMPARE(written, 7);
}

void tst_ApplyUpdates::inactiveSkippedAndForeignRefused()
{
    TIBQuery lanc, closed;
    setUpQuery(lanc, QStringLiteral("select * from LANC"), LancUpdate, QStringLiteral("qrLancamentos"));
    // The table does not exist, so opening this query would raise. The apply below can succeed
    // only if it skips a closed dataset without opening it.
    setUpQuery(closed, QStringLiteral("select * from NO_TABLE"), DivUpdate, QStringLiteral("qrFechada"));
    lanc.open();
    lanc.append();
    lanc.fieldByName(QStringLiteral("ID")).setAsInteger(1);
    QVERIFY(m_conn->ApplyUpdates({&closed, &lanc}));
    QVERIFY(!closed.active());
    QCOMPARE(committed(QStringLiteral("select count(*) from LANC")).toInt(), 1);

    // A memory table or a query on another transaction cannot take part.
    TDataSet memory;
    // The name is set because the refusal must tell which dataset was the cause; the catch block
    // looks for it.
    memory.setObjectName(QStringLiteral("mtbDespesa"));
    memory.addField(QStringLiteral("ID"), ftInteger);
    // The memory table has to be open, since a closed dataset would just be skipped.
    memory.open();
    lanc.append();
    // This unposted record has to live through both refusals below and is written at the very end.
    lanc.fieldByName(QStringLiteral("ID")).setAsInteger(2);
    try {
        m_conn->ApplyUpdates({&lanc, &memory});
        QFAIL("a memory table was applied");
    } catch (const fb::Error &e) {
        QVERIFY(e.message().contains(QStringLiteral("mtbDespesa")));
    }
    QVERIFY(lanc.updatesPending());
    // Same database, different transaction: that difference alone must be enough for a refusal. It
    // is declared before the query that uses it, so it also outlives it.
    fb::Transaction own(m_conn->Database());
    TIBQuery other;
    setUpQuery(other, QStringLiteral("select * from LANC"), LancUpdate, QStringLiteral("qrOutra"));
    other.setDatabase(&m_conn->Database(), &own);
    other.open();
    QVERIFY_THROWS_EXCEPTION(fb::Error, m_conn->ApplyUpdates({&lanc, &other}));
    // Still one row: a dataset that could have been applied is not written when another one in the
    // list is refused.
    QCOMPARE(committed(QStringLiteral("select count(*) from LANC")).toInt(), 1);
    // The query is closed before its transaction ends, because its rows were read in it.
    other.close();
    own.commit();
    // Record 2 is still pending after the two refusals, so applying it alone brings the table to
    // two rows.
    QVERIFY(m_conn->ApplyUpdates(&lanc));
    QCOMPARE(committed(QStringLiteral("select count(*) from LANC")).toInt(), 2);
}

QTEST_GUILESS_MAIN(tst_ApplyUpdates)
#include "tst_ApplyUpdates.moc"
