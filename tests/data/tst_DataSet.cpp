// The dataset layer: memory tables, states and events, cached edits, calculated fields,
// filters, immediate writes, master-detail and the table model, through a real data file.
#include "TestDataFile.h"
#include "data/Abort.h"
#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/TConnection.h"
#include "data/TDataSetModel.h"
#include "data/TIBQuery.h"
#include "data/TUpdateSQL.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Apart from the key, the columns accept null, so a test may insert a row with just an ID. The
// columns cover the field kinds the round-trip test checks, with TAXA as a scaled number and NOTAS
// and FOTO as text and binary blobs.
const QString CreateLanc = QStringLiteral(
    "create table LANC (ID integer not null primary key, DESCRICAO varchar(20), VALOR double precision,"
    " DATA date, CRIADO timestamp, HORA time, STATUS smallint, NOTAS blob sub_type 1, FOTO blob sub_type 0,"
    " QTDE bigint, TAXA numeric(18,4))");
// LANC_ID is a foreign key: LANC must be created before this table, and a LANC row must exist
// before a DIV row points to it.
const QString CreateDiv = QStringLiteral(
    "create table DIV (ID integer not null primary key, LANC_ID integer references LANC(ID), VALOR double precision)");

// The fixed order lets tests rely on row positions, and selecting the bare columns gives fields
// the same names as the parameters in LancUpdate.
const QString SelectLanc = QStringLiteral("select * from LANC order by ID");
// Insert, update and delete statements, in that order. Plain parameters take a field's current
// value and OLD_ID the value the key had before the edit, so a row renumbered from 7 to 8 is still
// found by "where ID = 7". Tests hand a query the address of a local copy.
const TUpdateSQL LancUpdate(
    QStringLiteral("insert into LANC (ID, DESCRICAO, VALOR, DATA, CRIADO, HORA, STATUS, NOTAS, FOTO, QTDE, TAXA)"
                   " values (:ID, :DESCRICAO, :VALOR, :DATA, :CRIADO, :HORA, :STATUS, :NOTAS, :FOTO, :QTDE, :TAXA)"),
    QStringLiteral("update LANC set ID = :ID, DESCRICAO = :DESCRICAO, VALOR = :VALOR, DATA = :DATA,"
                   " CRIADO = :CRIADO, HORA = :HORA, STATUS = :STATUS, NOTAS = :NOTAS, FOTO = :FOTO,"
                   " QTDE = :QTDE, TAXA = :TAXA where ID = :OLD_ID"),
    QStringLiteral("delete from LANC where ID = :OLD_ID"));

// A memory table with the fields most tests need.
void defineMemory(TDataSet &ds)
{
    // The table is left closed, so a caller can still set labels, formats or required flags, or
    // add fields, before it calls open().
    ds.addField(QStringLiteral("ID"), ftInteger);
    ds.addField(QStringLiteral("NOME"), ftString, 10);
    ds.addField(QStringLiteral("VALOR"), ftCurrency);
}

// Appends and posts one row through the normal edit path, so the insert and post events run. The
// table must be open already. An exception from a handler passes straight to the caller, with the
// insert still pending.
void addRow(TDataSet &ds, int id, const QString &nome, double valor)
{
    ds.append();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(id);
    ds.fieldByName(QStringLiteral("NOME")).setAsString(nome);
    ds.fieldByName(QStringLiteral("VALOR")).setAsFloat(valor);
    ds.post();
}

// Collects the IDs in view order by walking from first() to eof(), so rows hidden by a filter are
// left out. It moves the cursor, and the navigation would post an edit still pending, so callers
// reposition before they go on.
QList<int> ids(TDataSet &ds)
{
    QList<int> out;
    ds.first();
    while (!ds.eof()) {
        out << ds.fieldByName(QStringLiteral("ID")).asInteger();
        ds.next();
    }
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each case
// starts with a new data file holding empty tables. Tests on plain TDataSet objects stay in
// memory; those on TIBQuery read and write through m_conn and check the outcome with
// committedValue(), which looks from a separate transaction.
class tst_DataSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void memoryTableStatesAndNavigation();
    void eventsRunInOrderAndRefuse();
    void requiredFieldRefusesPost();
    void locateAndFilter();
    void reorderRowsPermutesAndRefuses();
    void cachedEditsKeepOriginalsAndCancel();
    void typedValuesRoundTrip_data();
    void typedValuesRoundTrip();
    void calculatedFieldsFollowListOrder();
    void immediateModeWritesAndCommits();
    void immediateWriteFailureKeepsEdit();
    void masterDetailByParameter();
    void tableModelEditsThroughDataSet();
    void displayFormats_data();
    void displayFormats();

private:
    // Runs in the connection's shared transaction, so the change stays invisible to
    // committedValue() until commit() is called.
    void exec(const QString &sql) { fb::execSql(m_conn->Database(), m_conn->Transaction(), sql); }
    // The retaining form makes the work permanent but keeps the transaction active, so later
    // statements can go on using it.
    void commit() { m_conn->Transaction().commitRetaining(); }
    // What a second transaction sees: only what was committed.
    QVariant committedValue(const QString &sql)
    {
        // Started anew on each call, so the read begins after whatever the test has just committed
        // instead of relying on an older view of the data.
        fb::Transaction other(m_conn->Database());
        const QVariant v = fb::queryValue(m_conn->Database(), other, sql);
        other.commit();
        return v;
    }

    // Declared before the connection because members are destroyed in reverse order: the
    // connection goes first, then the file it has open.
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
};

// Builds the schema with a low-level attachment of its own, then opens the same file through
// TConnection, which is what the tests use.
void tst_DataSet::init()
{
    m_file = std::make_unique<TestDataFile>();
    m_file->createEmpty();
    {
        // The inner block ends this attachment's life before TConnection connects to the file.
        fb::Database db;
        db.attach(m_file->path());
        db.executeImmediate(CreateLanc);
        db.executeImmediate(CreateDiv);
        db.executeImmediate(QStringLiteral("create sequence ID_GENERATOR"));
    }
    // No query in this class is handed a connection, so the tests depend on this one existing and
    // being connected before they open any.
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
}

void tst_DataSet::cleanup()
{
    // The connection must go before the file, which it still holds open. Qt Test calls this after
    // a failed check too, so a failure does not leave the file attached for the next test.
    m_conn.reset();
    m_file.reset();
}

void tst_DataSet::memoryTableStatesAndNavigation()
{
    TDataSet mdt;
    defineMemory(mdt);
    QCOMPARE(mdt.state(), dsInactive);
    // A closed table has no row buffer to insert into, so append() throws instead of opening the
    // table by itself.
    QVERIFY_THROWS_EXCEPTION(fb::Error, mdt.append());
    mdt.open();
    QCOMPARE(mdt.state(), dsBrowse);
    QVERIFY(mdt.isEmpty());
    // With no rows, both end markers are true at once, so a loop on eof() does not run its body
    // even once.
    QVERIFY(mdt.eof() && mdt.bof());

    // Edit on an empty dataset inserts, as the platform's datasets do.
    mdt.edit();
    QCOMPARE(mdt.state(), dsInsert);
    mdt.fieldByName(QStringLiteral("ID")).setAsInteger(1);
    mdt.post();
    addRow(mdt, 3, QStringLiteral("c"), 3);
    // The rows are now 1 and 3. first() then next() lands on 3, and insert() places the new row 2
    // ahead of it, which gives 1, 2, 3; append() would have given 1, 3, 2.
    mdt.first();
    mdt.next();
    mdt.insert();  // before the current row (3)
    mdt.fieldByName(QStringLiteral("ID")).setAsInteger(2);
    mdt.post();
    QCOMPARE(ids(mdt), (QList<int>{1, 2, 3}));
    QCOMPARE(mdt.recordCount(), 3);

    // Cancel leaves the row as it was; navigation posts a pending edit.
    mdt.first();
    mdt.edit();
    mdt.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("x"));
    QCOMPARE(mdt.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("x"));
    mdt.cancel();
    // Row 1 was posted with just an ID, so undoing the edit brings NOME back to null, not to empty
    // text.
    QVERIFY(mdt.fieldByName(QStringLiteral("NOME")).isNull());
    mdt.edit();
    mdt.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("y"));
    // Leaving the row posts the edit first, so the state is dsBrowse afterwards and "y" is found
    // on return to row 1.
    mdt.next();
    QCOMPARE(mdt.state(), dsBrowse);
    mdt.first();
    QCOMPARE(mdt.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("y"));

    // Writing outside edit state and unknown fields are errors.
    QVERIFY_THROWS_EXCEPTION(fb::Error, mdt.fieldByName(QStringLiteral("ID")).setAsInteger(9));
    QVERIFY_THROWS_EXCEPTION(fb::Error, mdt.fieldByName(QStringLiteral("NADA")));

    // The cursor is on row 1 here. Deleting it leaves 2 and 3; deleting the last row, 3, then has
    // no following row to move to, so the cursor falls back to 2.
    mdt.deleteRecord();
    QCOMPARE(ids(mdt), (QList<int>{2, 3}));
    mdt.last();
    mdt.deleteRecord();
    QCOMPARE(mdt.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    mdt.deleteRecord();
    QVERIFY(mdt.isEmpty());
    QVERIFY_THROWS_EXCEPTION(fb::Error, mdt.deleteRecord());
    // Reading a field when there is no current row gives the type's zero value, whereas deleting
    // in the same state throws.
    QCOMPARE(mdt.fieldByName(QStringLiteral("ID")).asInteger(), 0);

    // Closing and opening again keeps the declared fields and empties the table.
    addRow(mdt, 5, QStringLiteral("e"), 5);
    mdt.close();
    mdt.open();
    QVERIFY(mdt.isEmpty());
    QCOMPARE(mdt.fieldNames(), (QStringList{"ID", "NOME", "VALOR"}));
}

// Logs the handlers by name and compares the full sequence, then checks that an exception thrown
// by a "before" handler stops the operation and leaves the data as it was.
void tst_DataSet::eventsRunInOrderAndRefuse()
{
    TDataSet mdt;
    defineMemory(mdt);
    QStringList log;
    // Returns a handler that keeps a reference to log and a copy of the name pointer; the pointer
    // stays valid because the names are string literals.
    auto logger = [&log](const char *name) { return [&log, name](TDataSet &) { log << QString::fromLatin1(name); }; };
    mdt.beforeOpen = logger("beforeOpen");
    mdt.afterOpen = logger("afterOpen");
    mdt.beforeInsert = logger("beforeInsert");
    mdt.afterInsert = logger("afterInsert");
    mdt.afterPost = logger("afterPost");
    mdt.afterScroll = logger("afterScroll");
    mdt.beforeDelete = logger("beforeDelete");
    mdt.afterDelete = logger("afterDelete");
    mdt.beforeClose = logger("beforeClose");
    mdt.afterClose = logger("afterClose");
    mdt.onNewRecord = [&log](TDataSet &ds) {
        log << QStringLiteral("onNewRecord");
        ds.fieldByName(QStringLiteral("VALOR")).setAsFloat(10);  // defaults are written in insert state
    };
    // Abort() raises EAbort, which leaves post() before the row is stored. The default of 10 from
    // onNewRecord is overwritten by addRow(), so a row with value 1 or 5 passes and a row with 0
    // is refused.
    mdt.beforePost = [&log](TDataSet &ds) {
        log << QStringLiteral("beforePost");
        if (ds.fieldByName(QStringLiteral("VALOR")).asFloat() == 0)
            Abort();
    };

    mdt.open();
    addRow(mdt, 1, QStringLiteral("a"), 1);
    mdt.deleteRecord();
    mdt.close();
    // onNewRecord falls between beforeInsert and afterInsert, so defaults are in place when
    // afterInsert runs. afterScroll follows the open, even on an empty table, and the delete, but
    // neither the append nor the post adds one.
    QCOMPARE(log, (QStringList{"beforeOpen", "afterOpen", "afterScroll", "beforeInsert", "onNewRecord",
                               "afterInsert", "beforePost", "afterPost", "beforeDelete", "afterDelete",
                               "afterScroll", "beforeClose", "afterClose"}));

    // A refused post keeps the edit state and leaves the row unchanged.
    mdt.open();
    addRow(mdt, 1, QStringLiteral("a"), 5);
    mdt.edit();
    mdt.fieldByName(QStringLiteral("VALOR")).setAsFloat(0);
    QVERIFY_THROWS_EXCEPTION(EAbort, mdt.post());
    QCOMPARE(mdt.state(), dsEdit);
    mdt.cancel();
    QCOMPARE(mdt.fieldByName(QStringLiteral("VALOR")).asFloat(), 5.0);

    // A refused delete keeps the row.
    mdt.beforeDelete = [](TDataSet &) { throw fb::Error(QStringLiteral("Em uso.")); };
    QVERIFY_THROWS_EXCEPTION(fb::Error, mdt.deleteRecord());
    QCOMPARE(mdt.recordCount(), 1);
}

void tst_DataSet::requiredFieldRefusesPost()
{
    TDataSet mdt;
    defineMemory(mdt);
    mdt.fieldByName(QStringLiteral("NOME")).setRequired(true);
    // The error text names the field by its display label, so the message checked below has 'Nome'
    // and not 'NOME'.
    mdt.fieldByName(QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Nome"));
    mdt.open();
    mdt.append();
    try {
        mdt.post();
        QFAIL("post without a required value");
    } catch (const fb::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("O campo 'Nome' deve ter um valor."));
    }
    // The refused post leaves the new row in insert state, so the test can go on filling in the
    // same row instead of appending again.
    QCOMPARE(mdt.state(), dsInsert);
    mdt.fieldByName(QStringLiteral("NOME")).setAsString(QString(""));  // empty text is null
    QVERIFY_THROWS_EXCEPTION(fb::Error, mdt.post());
    // A single space is a value: the required check does not trim text, so this post succeeds.
    mdt.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral(" "));
    mdt.post();
    QCOMPARE(mdt.recordCount(), 1);
}

void tst_DataSet::locateAndFilter()
{
    TDataSet mdt;
    defineMemory(mdt);
    mdt.open();
    addRow(mdt, 1, QStringLiteral("Água"), 10);
    addRow(mdt, 2, QStringLiteral("Luz"), -20);
    addRow(mdt, 3, QStringLiteral("luz"), 30);
    addRow(mdt, 4, QString(), 40);

    // Without options the match is exact and respects case, so "Luz" in row 2 is passed over and
    // row 3 is found.
    QVERIFY(mdt.locate(QStringLiteral("NOME"), QStringLiteral("luz")));
    QCOMPARE(mdt.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    // Now case is ignored and a prefix is enough, so "LU" matches rows 2 and 3. The search starts
    // at the top rather than at the cursor, which is on 3, and so stops at row 2.
    QVERIFY(mdt.locate(QStringLiteral("NOME"), QStringLiteral("LU"), loCaseInsensitive | loPartialKey));
    QCOMPARE(mdt.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    // Several fields are separated by semicolons and their values listed in the same order. The
    // integer 30 matches the currency value 30, as values are compared across number types.
    QVERIFY(mdt.locate(QStringLiteral("NOME;VALOR"), QVariantList{QStringLiteral("luz"), 30}));
    QCOMPARE(mdt.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    // A null key finds a null field: row 4 was added with a null name.
    QVERIFY(mdt.locate(QStringLiteral("NOME"), QVariant()));
    QCOMPARE(mdt.fieldByName(QStringLiteral("ID")).asInteger(), 4);
    QVERIFY(!mdt.locate(QStringLiteral("ID"), 99));
    QCOMPARE(mdt.fieldByName(QStringLiteral("ID")).asInteger(), 4);  // a failed locate stays put

    // The predicate reads fields as if each tested row were the current one. Of the values 10,
    // -20, 30 and 40, row 2 fails, which leaves 1, 3 and 4.
    mdt.setFilter([](TDataSet &ds) { return ds.fieldByName(QStringLiteral("VALOR")).asFloat() > 0; });
    mdt.setFiltered(true);
    QCOMPARE(ids(mdt), (QList<int>{1, 3, 4}));
    // A posted row that leaves the filter leaves the view; a new one that passes joins it.
    mdt.first();
    mdt.edit();
    mdt.fieldByName(QStringLiteral("VALOR")).setAsFloat(-1);
    mdt.post();
    // Row 1 has just dropped out with -1. Row 5 passes and appears; row 6 is stored but hidden at
    // once. Turning the filter off shows all six in their stored order, so filtering hides rows
    // and never removes them.
    addRow(mdt, 5, QStringLiteral("e"), 50);
    addRow(mdt, 6, QStringLiteral("f"), -60);
    QCOMPARE(ids(mdt), (QList<int>{3, 4, 5}));
    mdt.setFiltered(false);
    QCOMPARE(ids(mdt), (QList<int>{1, 2, 3, 4, 5, 6}));
}

void tst_DataSet::reorderRowsPermutesAndRefuses()
{
    TDataSet mdt;
    defineMemory(mdt);
    mdt.open();
    addRow(mdt, 1, QStringLiteral("a"), 10);
    addRow(mdt, 2, QStringLiteral("b"), -20);
    addRow(mdt, 3, QStringLiteral("c"), 30);
    mdt.last();
    // Each entry is the old position of the row that moves to that place: old row 2 (ID 3) comes
    // first, then old 0 (ID 1) and old 1 (ID 2). Read the other way round, the list would give 2,
    // 3, 1. The cursor stays with its record, so it moves from position 2 to 0.
    mdt.reorderRows({2, 0, 1});
    QCOMPARE(mdt.currentRow(), 0);
    QCOMPARE(mdt.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    QCOMPARE(ids(mdt), (QList<int>{3, 1, 2}));
    // The list must name each row exactly once. A repeated index or a short list throws before
    // anything moves, so the order is still 3, 1, 2.
    QVERIFY_THROWS_EXCEPTION(fb::Error, mdt.reorderRows({0, 0, 1}));
    QVERIFY_THROWS_EXCEPTION(fb::Error, mdt.reorderRows({0, 1}));
    QCOMPARE(ids(mdt), (QList<int>{3, 1, 2}));
    mdt.setFilter([](TDataSet &ds) { return ds.fieldByName(QStringLiteral("VALOR")).asFloat() > 0; });
    mdt.setFiltered(true);
    // Two rows are visible and {1, 0} would be a valid order for them, yet it is refused, since it
    // says nothing about where the hidden row belongs.
    QVERIFY_THROWS_EXCEPTION(fb::Error, mdt.reorderRows({1, 0}));
}

// Follows one edit, one delete and one insert held in memory, first thrown away with
// cancelUpdates() and then, in a second round, written to the database.
void tst_DataSet::cachedEditsKeepOriginalsAndCancel()
{
    exec(QStringLiteral("insert into LANC (ID, DESCRICAO, VALOR) values (1, 'um', 10)"));
    exec(QStringLiteral("insert into LANC (ID, DESCRICAO, VALOR) values (2, 'dois', 20)"));
    exec(QStringLiteral("insert into LANC (ID, DESCRICAO, VALOR) values (3, 'tres', 30)"));
    commit();
    TIBQuery q;
    q.setSQL(SelectLanc);
    TUpdateSQL up = LancUpdate;
    q.setUpdateObject(&up);
    q.setCachedUpdates(true);
    q.open();
    QCOMPARE(q.recordCount(), 3);
    QVERIFY(!q.updatesPending());

    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("UM"));
    q.post();
    // Posting in cached mode just marks the row and keeps the value first read, which oldValue()
    // returns until the updates are committed or cancelled.
    QCOMPARE(q.updateStatus(), usModified);
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).oldValue(), QVariant(QStringLiteral("um")));
    q.next();
    q.deleteRecord();
    q.append();
    q.fieldByName(QStringLiteral("ID")).setAsInteger(4);
    q.post();
    QCOMPARE(q.updateStatus(), usInserted);
    QVERIFY(q.updatesPending());
    QCOMPARE(ids(q), (QList<int>{1, 3, 4}));
    // Nothing reached the database yet.
    QCOMPARE(committedValue(QStringLiteral("select DESCRICAO from LANC where ID = 1")).toString(), QStringLiteral("um"));

    // Undoes the three changes together: row 1 gets its text back, deleted row 2 returns to its
    // place, and inserted row 4 disappears.
    q.cancelUpdates();
    QVERIFY(!q.updatesPending());
    QCOMPARE(ids(q), (QList<int>{1, 2, 3}));
    q.first();
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("um"));

    // Applied and committed: the marks go, the originals become the new values.
    q.edit();
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("UM"));
    q.post();
    q.last();
    q.deleteRecord();
    // The order matters. applyUpdates() runs the statements, the transaction is committed, and
    // commitUpdates() drops the marks last, so an exception in either earlier step leaves the
    // changes still pending.
    q.applyUpdates();
    m_conn->Transaction().commitRetaining();
    q.commitUpdates();
    QVERIFY(!q.updatesPending());
    q.first();
    QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO")).oldValue(), QVariant(QStringLiteral("UM")));
    QCOMPARE(committedValue(QStringLiteral("select count(*) from LANC")).toInt(), 2);
    QCOMPARE(committedValue(QStringLiteral("select DESCRICAO from LANC where ID = 1")).toString(), QStringLiteral("UM"));
}

void tst_DataSet::typedValuesRoundTrip_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<TFieldType>("type");
    QTest::addRow("varchar accents") << "DESCRICAO" << QVariant(QStringLiteral("Conta de água")) << QVariant(QStringLiteral("Conta de água")) << ftString;
    // The dataset layer stores empty text as null, unlike the statement layer beneath it, which
    // can bind an empty string as such.
    QTest::addRow("varchar empty is null") << "DESCRICAO" << QVariant(QString("")) << QVariant() << ftString;
    QTest::addRow("double") << "VALOR" << QVariant(-1234.5678) << QVariant(-1234.5678) << ftFloat;
    // Text is read in Brazilian form, with the dot grouping thousands and the comma starting the
    // decimals, so "1.234,56" becomes 1234.56.
    QTest::addRow("double from text") << "VALOR" << QVariant(QStringLiteral("1.234,56")) << QVariant(1234.56) << ftFloat;
    QTest::addRow("date") << "DATA" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29)) << ftDate;
    QTest::addRow("timestamp") << "CRIADO" << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 125)))
                               << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 125))) << ftDateTime;
    QTest::addRow("time") << "HORA" << QVariant(QTime(7, 8, 9)) << QVariant(QTime(7, 8, 9)) << ftTime;
    QTest::addRow("smallint") << "STATUS" << QVariant(2) << QVariant(2) << ftSmallint;
    // Nine billion does not fit in 32 bits, so a conversion through int anywhere on the way would
    // show.
    QTest::addRow("bigint") << "QTDE" << QVariant(qint64(9000000000LL)) << QVariant(qint64(9000000000LL)) << ftLargeint;
    // With four decimals the column holds 123456 as a scaled integer; the field still reports
    // ftFloat and hands back 12.3456.
    QTest::addRow("numeric scaled") << "TAXA" << QVariant(12.3456) << QVariant(12.3456) << ftFloat;
    QTest::addRow("text blob") << "NOTAS" << QVariant(QString(5000, QChar(u'ç'))) << QVariant(QString(5000, QChar(u'ç'))) << ftMemo;
    // The explicit length of 3 is needed because the first byte is zero, at which a plain C string
    // would end.
    QTest::addRow("binary blob") << "FOTO" << QVariant(QByteArray("\x00\x01\xff", 3)) << QVariant(QByteArray("\x00\x01\xff", 3)) << ftBlob;
    QTest::addRow("null") << "VALOR" << QVariant() << QVariant() << ftFloat;
}

// Writes one value through a cached query and reads it back with a second one, so the final checks
// see what the database stored and not the first query's cache.
void tst_DataSet::typedValuesRoundTrip()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QFETCH(TFieldType, type);
    {
        TIBQuery q;
        q.setSQL(SelectLanc);
        TUpdateSQL up = LancUpdate;
        q.setUpdateObject(&up);
        q.setCachedUpdates(true);
        q.open();
        QCOMPARE(q.fieldByName(field).dataType(), type);
        q.append();
        q.fieldByName(QStringLiteral("ID")).setAsInteger(1);
        q.fieldByName(field).setValue(value);
        // Conversion happens when the value is set, so the expected form is already there before
        // the row is posted or sent.
        QCOMPARE(q.fieldByName(field).value(), expected);
        // The row is still in insert state at this point, with no post() before it, so
        // ApplyUpdates() has to complete the pending edit as well as write and commit it.
        QVERIFY(m_conn->ApplyUpdates(&q));
    }
    auto q = TIBQuery::Create(SelectLanc);
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->fieldByName(field).value(), expected);
    QCOMPARE(q->fieldByName(field).isNull(), !expected.isValid());
}

void tst_DataSet::calculatedFieldsFollowListOrder()
{
    // Values are 10, 20, 30 and 40, and row 3 alone gets status 2, which the handler below leaves
    // out of the running balance.
    for (int i = 1; i <= 4; ++i)
        exec(QStringLiteral("insert into LANC (ID, VALOR, STATUS) values (%1, %2, %3)").arg(i).arg(i * 10).arg(i == 3 ? 2 : 0));
    commit();
    TIBQuery q;
    q.setSQL(SelectLanc);
    q.addCalcField(QStringLiteral("Saldo"), ftCurrency);
    double saldo = 100;
    int calls = 0;
    // The balance is carried from call to call in a captured variable, so the result is right only
    // if the handler runs once per row in list order: 100 becomes 110, 130, stays 130, then 170. A
    // second pass would count the values twice.
    q.onCalcFields = [&](TDataSet &ds) {
        ++calls;
        QCOMPARE(ds.state(), dsCalcFields);
        if (ds.fieldByName(QStringLiteral("STATUS")).asInteger() != 2)
            saldo += ds.fieldByName(QStringLiteral("VALOR")).asFloat();
        ds.fieldByName(QStringLiteral("Saldo")).setAsFloat(saldo);
    };
    q.open();
    QCOMPARE(calls, 4);
    QList<double> saldos;
    for (q.first(); !q.eof(); q.next())
        saldos << q.fieldByName(QStringLiteral("Saldo")).asFloat();
    QCOMPARE(saldos, (QList<double>{110, 130, 130, 170}));
    // After the loop reaches eof() the last row is still the current one, so these reads and the
    // edit below concern row 4.
    QCOMPARE(q.fieldByName(QStringLiteral("Saldo")).asMoney(), Money::fromInt(170));
    QVERIFY(q.fieldByName(QStringLiteral("Saldo")).isCalculated());
    QCOMPARE(q.fieldNames().last(), QStringLiteral("Saldo"));
    // Calculated fields are not written by code outside the event.
    q.edit();
    q.fieldByName(QStringLiteral("VALOR")).setAsFloat(1);
    q.post();
    // Posting recalculates just the edited row. The captured balance is not wound back, so the new
    // value 1 is added to 170 and gives 171.
    QCOMPARE(calls, 5);
    QCOMPARE(q.fieldByName(QStringLiteral("Saldo")).asFloat(), 171.0);
}

// Cached updates are not turned on, so each post or delete runs its statement and commits at once;
// committedValue() would otherwise see nothing.
void tst_DataSet::immediateModeWritesAndCommits()
{
    TIBQuery q;
    q.setObjectName(QStringLiteral("qrCatalogo"));
    q.setSQL(SelectLanc);
    TUpdateSQL up = LancUpdate;
    q.setUpdateObject(&up);
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("ID")).setAsInteger(7);
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("novo"));
    q.post();
    QCOMPARE(committedValue(QStringLiteral("select DESCRICAO from LANC where ID = 7")).toString(), QStringLiteral("novo"));
    // A later rollback of the shared transaction does not take it away.
    m_conn->Transaction().rollbackRetaining();
    QCOMPARE(committedValue(QStringLiteral("select count(*) from LANC")).toInt(), 1);

    q.edit();
    q.fieldByName(QStringLiteral("ID")).setAsInteger(8);  // the key itself changes: OLD_ID finds the row
    q.post();
    QCOMPARE(committedValue(QStringLiteral("select ID from LANC")).toInt(), 8);
    // A row written immediately carries no pending mark, so there is nothing left to apply or
    // cancel.
    QVERIFY(!q.updatesPending());
    q.deleteRecord();
    QCOMPARE(committedValue(QStringLiteral("select count(*) from LANC")).toInt(), 0);
}

void tst_DataSet::immediateWriteFailureKeepsEdit()
{
    exec(QStringLiteral("insert into LANC (ID) values (1)"));
    commit();
    TIBQuery q;
    q.setSQL(SelectLanc);
    TUpdateSQL up = LancUpdate;
    q.setUpdateObject(&up);
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("ID")).setAsInteger(1);  // duplicate key
    // The database refuses the second row with ID 1. The error passes through post() and the typed
    // values stay in insert state, so changing the key to 2 and posting again is enough.
    QVERIFY_THROWS_EXCEPTION(fb::Error, q.post());
    QCOMPARE(q.state(), dsInsert);
    q.fieldByName(QStringLiteral("ID")).setAsInteger(2);
    q.post();
    QCOMPARE(q.recordCount(), 2);
}

void tst_DataSet::masterDetailByParameter()
{
    exec(QStringLiteral("insert into LANC (ID) values (1)"));
    exec(QStringLiteral("insert into LANC (ID) values (2)"));
    exec(QStringLiteral("insert into DIV (ID, LANC_ID, VALOR) values (10, 1, 1)"));
    exec(QStringLiteral("insert into DIV (ID, LANC_ID, VALOR) values (11, 1, 2)"));
    exec(QStringLiteral("insert into DIV (ID, LANC_ID, VALOR) values (20, 2, 3)"));
    commit();
    TIBQuery master;
    master.setSQL(SelectLanc);
    TIBQuery detail;
    detail.setSQL(QStringLiteral("select * from DIV where LANC_ID = :pLancId order by ID"));
    // Pairs a parameter of the detail query with the master field that feeds it: :pLancId takes
    // the master's current ID.
    detail.setMasterSource(&master, {{QStringLiteral("pLancId"), QStringLiteral("ID")}});
    master.open();
    detail.open();
    QCOMPARE(ids(detail), (QList<int>{10, 11}));
    // Moving the master to ID 2 refreshes the detail with no call from the test, so its rows
    // change from 10 and 11 to 20.
    master.next();
    QCOMPARE(ids(detail), (QList<int>{20}));
    // With no master row to supply the key, the detail stays open but shows no rows, so code bound
    // to it need not handle a closed dataset.
    master.close();
    QVERIFY(detail.active());
    QVERIFY(detail.isEmpty());
}

void tst_DataSet::tableModelEditsThroughDataSet()
{
    TDataSet mdt;
    defineMemory(mdt);
    mdt.fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)"));
    mdt.fieldByName(QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Nome"));
    // The hidden field gets no column, so the model counts three columns although the table has
    // four fields.
    mdt.addField(QStringLiteral("OCULTO"), ftInteger).setVisible(false);
    TDataSetModel model(&mdt);
    // Checks the model's signals and indexes during the whole test. It is attached before open(),
    // so opening, appending, deleting and closing are all covered.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    mdt.open();
    addRow(mdt, 1, QStringLiteral("um"), -1234.5);
    addRow(mdt, 2, QStringLiteral("dois"), 2);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    // Column 2 is VALOR. The display role applies the mask, whose second section puts negatives in
    // parentheses, while the edit role returns the raw number.
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("(1.234,50)"));
    QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toDouble(), -1234.5);

    // One call to setData() edits and posts, so the dataset is back in browse state with the new
    // text stored.
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("DOIS")));
    QCOMPARE(mdt.state(), dsBrowse);
    QCOMPARE(mdt.currentRow(), 1);
    QCOMPARE(mdt.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("DOIS"));

    mdt.beforePost = [](TDataSet &) { throw fb::Error(QStringLiteral("Recusado.")); };
    QSignalSpy failed(&model, &TDataSetModel::editFailed);
    // The handler's exception does not leave the model: setData() returns false, emits editFailed
    // with the message and cancels the edit, so the cell shows "um" again.
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x")));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("Recusado."));
    QCOMPARE(mdt.state(), dsBrowse);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("um"));
    mdt.beforePost = nullptr;

    mdt.first();
    mdt.deleteRecord();
    QCOMPARE(model.rowCount(), 1);
    // While controls are disabled the model is not told of changes; it has to catch up in
    // enableControls(), which takes the count from 1 to 2.
    mdt.disableControls();
    addRow(mdt, 3, QStringLiteral("tres"), 3);
    mdt.enableControls();
    QCOMPARE(model.rowCount(), 2);
    mdt.close();
    QCOMPARE(model.rowCount(), 0);
}

void tst_DataSet::displayFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<TFieldType>("type");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    // Sections are separated by semicolons: positive, then negative, then an optional one for
    // zero. In the mask the comma asks for grouping and the dot marks the decimals; the output
    // uses the Brazilian signs the other way round.
    const QString money = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");
    QTest::addRow("money positive") << QVariant(1234567.891) << ftFloat << money << "1.234.567,89";
    QTest::addRow("money negative in parentheses") << QVariant(-0.5) << ftFloat << money << "(0,50)";
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1,00. The expected 1,01 needs rounding on the decimal digits.
    QTest::addRow("money rounds half away from zero") << QVariant(1.005) << ftFloat << money << "1,01";
    // The section is chosen after rounding: -0.001 becomes zero at two decimals, so it shows as
    // 0,00 and not as (0,00).
    QTest::addRow("tiny negative shows as zero") << QVariant(-0.001) << ftFloat << money << "0,00";
    QTest::addRow("no grouping") << QVariant(1234.5) << ftFloat << "0.00" << "1234,50";
    QTest::addRow("optional decimals") << QVariant(2.5) << ftFloat << "#,##0.##" << "2,5";
    QTest::addRow("negative without section") << QVariant(-3) << ftInteger << "#,##0" << "-3";
    QTest::addRow("zero section") << QVariant(0.0) << ftFloat << "0.00;-0.00;'zero'" << "zero";
    // The percent sign is plain text here and does not multiply the value by 100.
    QTest::addRow("literal text") << QVariant(12.0) << ftFloat << "0.0 %" << "12,0 %";
    QTest::addRow("count") << QVariant(12345) << ftInteger << "#,#,#,#0" << "12.345";
    // An empty mask selects a default by field type, so the same number would look different as
    // ftCurrency and as ftFloat.
    QTest::addRow("currency default") << QVariant(-1234.5) << ftCurrency << "" << "-R$ 1.234,50";
    QTest::addRow("float default") << QVariant(1234.5) << ftFloat << "" << "1234,5";
    QTest::addRow("date default") << QVariant(QDate(2024, 3, 5)) << ftDate << "" << "05/03/2024";
    // A time of exactly midnight is left out by the default format, so a date-time holding just a
    // date reads like a date.
    QTest::addRow("date-time at midnight") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << ftDateTime << "" << "05/03/2024";
    QTest::addRow("date-time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))) << ftDateTime << "" << "05/03/2024 08:09:10";
    QTest::addRow("month name") << QVariant(QDate(2024, 3, 5)) << ftDate << "mmmm" << "março";
    QTest::addRow("month and year") << QVariant(QDate(2024, 3, 5)) << ftDate << "mmmm/yyyy" << "março/2024";
    // The letters mm mean the month after dd but minutes after hh, so the position in the mask
    // decides: 03 first, then 09.
    QTest::addRow("minutes after hours") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 9))) << ftDateTime << "dd/mm/yy hh:mm" << "05/03/24 08:09";
    QTest::addRow("null") << QVariant() << ftFloat << money << "";
}

void tst_DataSet::displayFormats()
{
    QFETCH(QVariant, value);
    QFETCH(TFieldType, type);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::format(value, type, mask), expected);
}

QTEST_GUILESS_MAIN(tst_DataSet)
#include "tst_DataSet.moc"
