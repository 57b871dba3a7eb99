// The macro query and the query extension, through a real data file.
#include "TestDataFile.h"
#include "data/THIBQuery.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QTest>

// Checks macro expansion and the query helpers against a real Firebird file holding one table,
// CONTA, with three rows. initTestCase fills it and opens the connection that the run shares; the
// tests hand no connection to their queries, and one of them checks that a created query lands on
// the shared one. Qt Test calls the slots in declaration order and feeds a slot from its namesake
// ending in _data. No test posts a row, so the counts hold from one test to the next.
class tst_THIBQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void macroNames_data();
    void macroNames();
    void expansion_data();
    void expansion();
    void opensWithMacrosAndKeepsTemplate();
    void recordCount_data();
    void recordCount();
    void useCountedOpenAndClose();
    void createOpensOnSharedConnection();
    void editarKeepsInsertState();

private:
    // Declared before m_conn, so it is destroyed after it and the file outlives the connection.
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
};

void tst_THIBQuery::initTestCase()
{
    m_file = std::make_unique<TestDataFile>();
    m_file->createEmpty();
    {
        // This attachment lives only for the block, so the table is in place before the shared
        // connection opens the file.
        fb::Database db;
        db.attach(m_file->path());
        db.executeImmediate(QStringLiteral(
            "create table CONTA (ID integer not null primary key, NOME varchar(50), SHOW_RES_FIN smallint)"));
    }
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
    // SHOW_RES_FIN is 1, 0, 1 over the three rows: a filter on 1 finds two rows, no filter finds
    // three.
    fb::execSql(m_conn->Database(), m_conn->Transaction(),
                QStringLiteral("insert into CONTA values (1, 'Carteira', 1)"));
    fb::execSql(m_conn->Database(), m_conn->Transaction(),
                QStringLiteral("insert into CONTA values (2, 'Banco', 0)"));
    fb::execSql(m_conn->Database(), m_conn->Transaction(),
                QStringLiteral("insert into CONTA values (3, 'Cartão 100%', 1)"));
    // Makes the inserts permanent but keeps the transaction context open, so the queries that
    // share it can go on reading.
    m_conn->Transaction().commitRetaining();
}

void tst_THIBQuery::cleanupTestCase()
{
    m_conn.reset();
    m_file.reset();
}

// A name runs from the macro character to the next blank or line end; no other character stops it.
void tst_THIBQuery::macroNames_data()
{
    QTest::addColumn<QStringList>("hsql");
    QTest::addColumn<QStringList>("names");
    QTest::addRow("ends at blank and line end")
        << QStringList{"select * from %TableName t", "where %Condition1", "order by %OrderFields"}
        << QStringList{"TableName", "Condition1", "OrderFields"};
    QTest::addRow("used twice, declared once")
        << QStringList{"select * from x where %Condition1 and (%Condition1 )"} << QStringList{"Condition1"};
    QTest::addRow("closing parenthesis joins the name")
        << QStringList{"where (%Cond)"} << QStringList{"Cond)"};
    // The first percent opens the name and reading goes on to the blank, so the second percent and
    // the quote become part of it: abc%'.
    QTest::addRow("percent in a literal starts a macro")
        << QStringList{"where nome like '%abc%' "} << QStringList{"abc%'"};
    // A blank follows the percent at once, so the name has length zero, yet it is still listed as
    // a macro.
    QTest::addRow("macro character alone: empty name")
        << QStringList{"select 5 % 2 from x"} << QStringList{""};
    QTest::addRow("no macros") << QStringList{"select 1 from RDB$DATABASE"} << QStringList{};
}

void tst_THIBQuery::macroNames()
{
    QFETCH(QStringList, hsql);
    QFETCH(QStringList, names);
    THIBQuery q;
    q.setHSQL(hsql);
    QCOMPARE(q.Macros().names(), names);
    for (int i = 0; i < q.Macros().count(); ++i)
        QCOMPARE(q.Macros()[i].asString(), QStringLiteral("0=0"));  // the neutral condition
}

void tst_THIBQuery::expansion_data()
{
    QTest::addColumn<QStringList>("hsql");
    // A flat list, because pairs would need a metatype of their own; the test walks it two at a
    // time.
    QTest::addColumn<QStringList>("macros");  // name, value, name, value...
    QTest::addColumn<QString>("expected");
    // The expected text ends in CR LF even for a single line, since expansion closes the last line
    // too.
    QTest::addRow("unset macro is 0=0")
        << QStringList{"select * from CONTA ct where %Condition1"} << QStringList{}
        << "select * from CONTA ct where 0=0\r\n";
    QTest::addRow("both places replaced")
        << QStringList{"where %Condition1 or %Condition1 "} << QStringList{"Condition1", "ct.id = 2"}
        << "where ct.id = 2 or ct.id = 2 \r\n";
    QTest::addRow("several lines")
        << QStringList{"select * from %TableName T", "order by %OrderFields"}
        << QStringList{"TableName", "CONTA", "OrderFields", "T.ID desc"}
        << "select * from CONTA T\r\norder by T.ID desc\r\n";
    // The inserted text is not searched again for the same name; if it were, this value would grow
    // without end.
    QTest::addRow("value holding its own reference ends")
        << QStringList{"where %Condition1"} << QStringList{"Condition1", "a = 1 and %Condition1"}
        << "where a = 1 and %Condition1\r\n";
    // Macros are replaced in order of first appearance by plain text match. Cond goes first and
    // also hits the start of %Condition1, leaving "x=1ition1"; by the time Condition1 has its
    // turn, there is nothing left to match.
    QTest::addRow("earlier prefix macro takes the longer one's start")
        << QStringList{"where %Cond and %Condition1"} << QStringList{"Cond", "x=1", "Condition1", "y=2"}
        << "where x=1 and x=1ition1\r\n";
}

void tst_THIBQuery::expansion()
{
    QFETCH(QStringList, hsql);
    QFETCH(QStringList, macros);
    QFETCH(QString, expected);
    THIBQuery q;
    q.setHSQL(hsql);
    for (int i = 0; i + 1 < macros.size(); i += 2)
        q.MacroByName(macros[i]).setAsString(macros[i + 1]);
    QCOMPARE(q.ExpandSQL(q.HSQL()), expected);
}

void tst_THIBQuery::opensWithMacrosAndKeepsTemplate()
{
    THIBQuery q;
    q.setHSQL(QStringLiteral("select ct.ID, ct.NOME from CONTA ct\nwhere %Condition1\norder by %OrderFields"));
    q.MacroByName(QStringLiteral("OrderFields")).setAsString(QStringLiteral("ct.id"));
    q.open();
    QCOMPARE(q.recordCount(), 3);
    q.close();
    q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("ct.show_res_fin = 1"));
    q.open();
    QCOMPARE(q.recordCount(), 2);
    // Ordering by ct.id makes the last row a fixed one: ID 3 of the matching rows 1 and 3.
    q.last();
    QCOMPARE(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cartão 100%"));
    // Opening expands a copy; the template still holds the macro and can be expanded again with
    // other values.
    QCOMPARE(q.HSQL().at(1), QStringLiteral("where %Condition1"));
    // Asking for a name the template lacks raises an error instead of adding a macro.
    QVERIFY_THROWS_EXCEPTION(fb::Error, q.MacroByName(QStringLiteral("Condition2")));

    // Parameters and macros live side by side; a changed template keeps set macro values.
    q.close();
    // Condition1 is not set again: its earlier value must survive the new template. Carteira has
    // SHOW_RES_FIN 1, so both conditions leave one row.
    q.setHSQL(QStringLiteral("select ct.ID from CONTA ct where %Condition1 and ct.NOME = :pNome"));
    q.paramByName(QStringLiteral("pNome")).setAsString(QStringLiteral("Carteira"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.MacroByName(QStringLiteral("Condition1")).asString(), QStringLiteral("ct.show_res_fin = 1"));

    // Copying macros takes the values of the names present only.
    THIBQuery other;
    other.setHSQL(QStringLiteral("select * from CONTA ct where %Condition1"));
    TParams values;
    values.createParam(QStringLiteral("Condition1"), QStringLiteral("ct.id = 2"));
    // No macro has this name, so the copy must skip it without raising or adding it.
    values.createParam(QStringLiteral("Unknown"), QStringLiteral("x"));
    other.setMacros(values);
    QCOMPARE(other.Macros().names(), QStringList{"Condition1"});
    other.open();
    QCOMPARE(other.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Banco"));
}

void tst_THIBQuery::recordCount_data()
{
    QTest::addColumn<QString>("countSql");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("expected");
    QTest::addRow("same macros") << "select count(*) RecordCount from CONTA ct where %Condition1"
                                 << "ct.show_res_fin = 1" << 2;
    QTest::addRow("unset macro counts all") << "select count(*) RecordCount from CONTA ct where %Condition1"
                                            << "" << 3;
    // The count is read by field name, so a statement that works but names its column otherwise
    // yields 0, not 3.
    QTest::addRow("no RecordCount field") << "select count(*) QTDE from CONTA ct where %Condition1" << "" << 0;
    // The database error does not reach the caller; it too comes back as 0.
    QTest::addRow("failing statement") << "select count(*) RecordCount from NO_TABLE where %Condition1" << "" << 0;
}

void tst_THIBQuery::recordCount()
{
    QFETCH(QString, countSql);
    QFETCH(QString, condition);
    QFETCH(int, expected);
    THIBQuery q;
    q.setHSQL(QStringLiteral("select * from CONTA ct where %Condition1"));
    q.setRecordCountSQL(countSql);
    // An empty condition is not assigned, so the macro keeps its neutral 0=0 and the count covers
    // the whole table.
    if (!condition.isEmpty())
        q.MacroByName(QStringLiteral("Condition1")).setAsString(condition);
    // The value was set on the main query's macro; the count statement picks it up through the
    // shared name.
    QCOMPARE(q.GetHRecordCount(), expected);
}

// The tag holds the number of users: two opens give 2, the first close leaves 1 and the query
// open, the second reaches 0 and closes it.
void tst_THIBQuery::useCountedOpenAndClose()
{
    THIBQuery q;
    q.setHSQL(QStringLiteral("select * from CONTA"));
    q.AbrirUso();
    q.AbrirUso();
    QCOMPARE(q.tag(), 2);
    q.FecharUso();
    QVERIFY(q.active());
    q.FecharUso();
    QVERIFY(!q.active());
    QCOMPARE(q.tag(), 0);
    q.FecharUso();  // unbalanced: the count goes below zero
    QCOMPARE(q.tag(), -1);
}

void tst_THIBQuery::createOpensOnSharedConnection()
{
    auto q = TIBQuery::Create(QStringLiteral("select NOME from CONTA where ID = 2"));
    QVERIFY(q->active());
    // Addresses are compared: it must be the very same database object, not another one attached
    // to the same file.
    QCOMPARE(&q->database(), &m_conn->Database());
    QCOMPARE(q->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Banco"));
    QVERIFY_THROWS_EXCEPTION(fb::Error, TIBQuery::Create(QStringLiteral("select * from NO_TABLE")));
}

void tst_THIBQuery::editarKeepsInsertState()
{
    auto q = TIBQuery::Create(QStringLiteral("select * from CONTA"));
    q->append();
    // The new record is still pending, and Editar must leave it so; switching to dsEdit would lose
    // the insert.
    q->Editar();
    QCOMPARE(q->state(), dsInsert);
    // With the insert given up, the next Editar has an existing record to work on and does enter
    // dsEdit.
    q->cancel();
    q->Editar();
    QCOMPARE(q->state(), dsEdit);
}

QTEST_GUILESS_MAIN(tst_THIBQuery)
#include "tst_THIBQuery.moc"
