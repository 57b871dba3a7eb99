// The Firebird access layer against a real embedded data file.
#include "TestDataFile.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QProcess>
#include <QTest>

using namespace fb;

namespace {
// Carries the data file's path to the child process. Its presence is also the switch that makes
// main() try to attach instead of running the tests.
const char *const ChildAttachEnv = "TALVORO_FB_CHILD_ATTACH";

// One column for each type under test. Just the key is required, so a case can fill a single
// column and leave the others null.
const QString CreateTypes = QStringLiteral(
    "create table TIPOS (ID integer not null primary key, S smallint, I integer, B bigint,"
    " D double precision, N numeric(18,4), DT date, TM time, TS timestamp,"
    " C char(5), V varchar(100), BT blob sub_type 1, BB blob sub_type 0)");
} // namespace

// Tests pass the database and a transaction explicitly to the statements they run. There is no
// cleanup slot: init() replaces the previous test's database and file, and the members'
// destructors deal with the last ones.
class tst_FbLayer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void textOutsideLatin1BecomesQuestionMark();
    void namedParameters();
    void valuesOfChangingKindsInOneStatement();
    void commitAndRollback_data();
    void commitAndRollback();
    void failedStatementLeavesTransactionUsable();
    void errorsCarryFirebirdText();
    void badDatabaseNames_data();
    void badDatabaseNames();
    void secondProcessIsRefused();
    void catalogue();

private:
    // Declared before the database so that it is destroyed after it, once the attachment to the
    // file is gone.
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<Database> m_db;
};

void tst_FbLayer::init()
{
    // The database of the previous test may still be attached, so it must be released before its
    // file is replaced on the next line.
    m_db.reset();
    m_file = std::make_unique<TestDataFile>();
    m_db = std::make_unique<Database>();
    // Creating the file also leaves it attached, so the table can be made at once.
    m_db->create(m_file->path());
    m_db->executeImmediate(CreateTypes);
}

void tst_FbLayer::roundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    // The pattern 3, 10, 17 and so on runs through all 256 byte values, zero included, because 7
    // is odd. A megabyte is more than one blob segment can hold, so writing and reading must both
    // work in pieces.
    const QByteArray megabyte = [] {
        QByteArray b(1024 * 1024, '\0');
        for (int i = 0; i < b.size(); ++i)
            b[i] = char(i * 7 + 3);
        return b;
    }();
    // The smallest value of the type; the integer row uses the largest, and the bigint row stops
    // one above its minimum.
    QTest::addRow("smallint") << "S" << QVariant(-32768) << QVariant(-32768);
    QTest::addRow("integer") << "I" << QVariant(2147483647) << QVariant(2147483647);
    QTest::addRow("bigint") << "B" << QVariant(qint64(-9223372036854775807LL)) << QVariant(qint64(-9223372036854775807LL));
    QTest::addRow("double") << "D" << QVariant(1234567.8912) << QVariant(1234567.8912);
    QTest::addRow("numeric scaled") << "N" << QVariant(-98765.4321) << QVariant(-98765.4321);
    // A scaled column comes back as a double even when an integer was bound, hence 42.0.
    QTest::addRow("numeric from int") << "N" << QVariant(42) << QVariant(42.0);
    QTest::addRow("earliest date") << "DT" << QVariant(QDate(1, 1, 1)) << QVariant(QDate(1, 1, 1));
    QTest::addRow("latest date") << "DT" << QVariant(QDate(9999, 12, 31)) << QVariant(QDate(9999, 12, 31));
    QTest::addRow("time with ms") << "TM" << QVariant(QTime(23, 59, 59, 999)) << QVariant(QTime(23, 59, 59, 999));
    QTest::addRow("timestamp") << "TS" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 1, 250)))
                               << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 1, 250)));
    // The char(5) column fills up with spaces, and this layer returns them instead of trimming.
    QTest::addRow("char padded") << "C" << QVariant(QStringLiteral("ab")) << QVariant(QStringLiteral("ab   "));
    QTest::addRow("varchar accents") << "V" << QVariant(QStringLiteral("Lançamento de março: R$ 1.234,56 ÀÉÎÕÜ"))
                                     << QVariant(QStringLiteral("Lançamento de março: R$ 1.234,56 ÀÉÎÕÜ"));
    // Empty text stays distinct from null here; turning it into null is left to the dataset layer.
    QTest::addRow("varchar empty") << "V" << QVariant(QString("")) << QVariant(QString(""));
    QTest::addRow("text blob") << "BT" << QVariant(QStringLiteral("Observação\r\nlinha 2")) << QVariant(QStringLiteral("Observação\r\nlinha 2"));
    QTest::addRow("1 MB blob") << "BB" << QVariant(megabyte) << QVariant(megabyte);
    for (const char *c : {"S", "I", "B", "D", "N", "DT", "TM", "TS", "C", "V", "BT", "BB"})
        QTest::addRow("null %s", c) << QString::fromLatin1(c) << QVariant() << QVariant();
}

void tst_FbLayer::roundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    Transaction tr(*m_db);
    Statement ins(*m_db, tr);
    // A column name cannot be a bound parameter, so it is put into the text; the value itself is
    // bound.
    ins.prepare(QStringLiteral("insert into TIPOS (ID, %1) values (1, :VALOR)").arg(column));
    // The lower-case name finds :VALOR, as parameter names are matched without regard to case.
    ins.setParam(QStringLiteral("valor"), value);
    ins.execute();
    QCOMPARE(ins.rowsAffected(), 1);
    tr.commit();

    Transaction rd(*m_db);
    Statement sel(*m_db, rd);
    sel.prepare(QStringLiteral("select %1 from TIPOS where ID = 1").arg(column));
    sel.execute();
    QVERIFY(sel.fetch());
    const QVariant got = sel.value(0);
    QCOMPARE(sel.isNull(0), !expected.isValid());
    // QCOMPARE on two doubles allows for tiny rounding differences, which scaled numbers can pick
    // up; the other types must match exactly.
    if (expected.typeId() == QMetaType::Double)
        QCOMPARE(got.toDouble(), expected.toDouble());
    else if (expected.isValid())
        QCOMPARE(got, expected);
    QVERIFY(!sel.fetch());
}

// A character with no Latin-1 code, such as the euro sign, is replaced one for one with a question
// mark, while ç is kept and the insert still succeeds.
void tst_FbLayer::textOutsideLatin1BecomesQuestionMark()
{
    Transaction tr(*m_db);
    execSql(*m_db, tr, QStringLiteral("insert into TIPOS (ID, V) values (1, :V)"),
            {{QStringLiteral("V"), QStringLiteral("Preço € ✓ 中")}});
    QCOMPARE(queryValue(*m_db, tr, QStringLiteral("select V from TIPOS")).toString(), QStringLiteral("Preço ? ? ?"));
}

void tst_FbLayer::namedParameters()
{
    Transaction tr(*m_db);
    Statement st(*m_db, tr);
    // The same name twice, an OLD_ name, and a colon inside a literal and a comment.
    st.prepare(QStringLiteral("insert into TIPOS (ID, I, B, V) values (:ID, :ID, :OLD_ID, 'a:b' || :TXT) -- :NOTPARAM"));
    // A repeated name is listed once, at its first appearance, and the colons in the literal and
    // in the comment create no parameter.
    QCOMPARE(st.paramNames(), (QStringList{"ID", "OLD_ID", "TXT"}));
    for (int i = 1; i <= 3; ++i) {  // prepared once, executed many times
        st.setParam(QStringLiteral("ID"), i);
        st.setParam(QStringLiteral("old_id"), i * 10);
        st.setParam(QStringLiteral("Txt"), QString::number(i));
        st.execute();
    }
    const auto rows = queryRows(*m_db, tr, QStringLiteral("select ID, I, B, V from TIPOS order by ID"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2], (QVariantList{3, 3, qint64(30), QStringLiteral("a:b3")}));
    QVERIFY_THROWS_EXCEPTION(Error, st.setParam(QStringLiteral("NOPE"), 1));
}

void tst_FbLayer::valuesOfChangingKindsInOneStatement()
{
    // One prepared insert fed texts of growing size, nulls, numbers as text and text as
    // numbers: each execution sends what it was given.
    Transaction tr(*m_db);
    Statement st(*m_db, tr);
    st.prepare(QStringLiteral("insert into TIPOS (ID, I, N, V, BT) values (:ID, :I, :N, :V, :BT)"));
    // Row 2 needs far more room for V than row 1 did, so a buffer sized for the first text would
    // be too small. Row 3 swaps text and numbers, with the padded " 42 " read as 42, and the 70000
    // characters of row 4 exceed one blob segment.
    const QList<QVariantList> in = {
        {1, 7, 1.5, QStringLiteral("a"), QStringLiteral("x")},
        {2, QVariant(), QVariant(), QString(90, u'b'), QVariant()},
        {3, QStringLiteral(" 42 "), QStringLiteral("3.25"), 123, QByteArray("bytes")},
        {4, true, 2, QStringLiteral("Ç"), QString(70000, u'z')},
    };
    for (const QVariantList &r : in) {
        // Parameters are set by position here, in the order in which their names appear in the
        // statement.
        for (int i = 0; i < r.size(); ++i)
            st.setParam(i, r.at(i));
        st.execute();
    }
    // The server measures the blob, so the check does not depend on reading it back. The length
    // arrives as a 64-bit number, and a null blob gives null.
    const auto rows = queryRows(*m_db, tr, QStringLiteral("select I, N, V, char_length(BT) from TIPOS order by ID"));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], (QVariantList{7, 1.5, QStringLiteral("a"), qint64(1)}));
    QCOMPARE(rows[1], (QVariantList{QVariant(), QVariant(), QString(90, u'b'), QVariant()}));
    QCOMPARE(rows[2], (QVariantList{42, 3.25, QStringLiteral("123"), qint64(5)}));
    QCOMPARE(rows[3], (QVariantList{1, 2.0, QStringLiteral("Ç"), qint64(70000)}));
}

void tst_FbLayer::commitAndRollback_data()
{
    QTest::addColumn<QString>("finish");
    QTest::addColumn<int>("rowsSeenAfter");
    QTest::addColumn<bool>("stillActive");
    QTest::addRow("commit") << "commit" << 1 << false;
    QTest::addRow("commit retaining") << "commitRetaining" << 1 << true;
    QTest::addRow("rollback") << "rollback" << 0 << false;
    QTest::addRow("rollback retaining") << "rollbackRetaining" << 0 << true;
}

void tst_FbLayer::commitAndRollback()
{
    QFETCH(QString, finish);
    QFETCH(int, rowsSeenAfter);
    QFETCH(bool, stillActive);

    Transaction tr(*m_db, TransactionParams::fromWords({"read_committed", "rec_version", "nowait"}));
    execSql(*m_db, tr, QStringLiteral("insert into TIPOS (ID) values (1)"));
    if (finish == u"commit") tr.commit();
    else if (finish == u"commitRetaining") tr.commitRetaining();
    else if (finish == u"rollback") tr.rollback();
    else tr.rollbackRetaining();
    // The plain forms end the transaction; the retaining forms finish the work but keep it active
    // for the second half of the test.
    QCOMPARE(tr.isActive(), stillActive);

    Transaction other(*m_db);
    QCOMPARE(queryValue(*m_db, other, QStringLiteral("select count(*) from TIPOS")).toInt(), rowsSeenAfter);
    if (stillActive) {  // the retained context keeps working
        execSql(*m_db, tr, QStringLiteral("insert into TIPOS (ID) values (2)"));
        tr.commit();
        // The other transaction has stayed open since before this commit and must still see it:
        // the count goes from 1 to 2 after commit retaining and from 0 to 1 after rollback
        // retaining. A snapshot transaction would miss the new row.
        QCOMPARE(queryValue(*m_db, other, QStringLiteral("select count(*) from TIPOS")).toInt(), rowsSeenAfter + 1);
    }
}

void tst_FbLayer::failedStatementLeavesTransactionUsable()
{
    Transaction tr(*m_db);
    execSql(*m_db, tr, QStringLiteral("insert into TIPOS (ID) values (1)"));
    // The duplicate key undoes just this statement. The transaction stays active with its first
    // insert, which the explicit rollback then removes, leaving 0 rows.
    QVERIFY_THROWS_EXCEPTION(Error, execSql(*m_db, tr, QStringLiteral("insert into TIPOS (ID) values (1)")));
    QVERIFY(tr.isActive());
    tr.rollback();
    Transaction other(*m_db);
    QCOMPARE(queryValue(*m_db, other, QStringLiteral("select count(*) from TIPOS")).toInt(), 0);
}

void tst_FbLayer::errorsCarryFirebirdText()
{
    Transaction tr(*m_db);
    try {
        execSql(*m_db, tr, QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"));
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")), qPrintable(e.message()));
        // -204 is the SQL code Firebird gives for an unknown table, and the message must carry the
        // table's name.
        QCOMPARE(e.sqlCode(), -204);
        QVERIFY(e.gdsCode() != 0);
    }
    try {
        // One character more than varchar(100) holds: the text is refused with an error, not cut
        // to fit.
        execSql(*m_db, tr, QStringLiteral("insert into TIPOS (ID, V) values (1, :V)"),
                {{QStringLiteral("V"), QString(101, u'x')}});
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("truncation")), qPrintable(e.message()));
    }
}

void tst_FbLayer::badDatabaseNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("missing path") << "missing";
    QTest::addRow("not a firebird file") << "garbage";
    QTest::addRow("unknown server") << "server";
}

void tst_FbLayer::badDatabaseNames()
{
    QFETCH(QString, kind);
    // Used just for its folder; the names tried below are built inside it.
    TestDataFile dir;
    QString name = dir.folder() + QStringLiteral("/nao-existe.zndb");
    if (kind == u"garbage") {
        // The file object goes out of scope with this branch, so the bytes are written and the
        // file closed before attach() looks at it.
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    } else if (kind == u"server") {
        // The form host:path asks for a remote server, and names ending in .invalid are reserved
        // never to resolve, so no real machine is contacted.
        name = QStringLiteral("servidor-inexistente.invalid:") + name;
    }
    Database db;
    try {
        db.attach(name);
        QFAIL("attached");
    } catch (const Error &e) {
        QVERIFY(!e.message().isEmpty());
    }
    QVERIFY(!db.isAttached());
    // A failed attach must not create the file it was asked for. The garbage case is left out
    // because the test made that file itself.
    if (kind != u"garbage")
        QVERIFY(!QFile::exists(dir.folder() + QStringLiteral("/nao-existe.zndb")));
}

void tst_FbLayer::secondProcessIsRefused()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildAttachEnv), m_file->path());
    child.setProcessEnvironment(env);
    // Starts this same executable with no arguments; the environment variable alone makes it act
    // as the second process.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 3);  // refused while we hold the file

    // Letting go of the file in this process is the one change between the two runs, so the exit
    // code moving from 3 to 0 shows that the attachment was what kept the child out.
    m_db->detach();
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);  // free again once we let go
}

void tst_FbLayer::catalogue()
{
    m_db->executeImmediate(QStringLiteral("create domain MONEY_DOMAIN as double precision"));
    m_db->executeImmediate(QStringLiteral("create sequence ID_GENERATOR"));
    // The exact comparison also proves that Firebird's own system tables are left out of the list.
    QCOMPARE(m_db->tableNames(), QStringList{"TIPOS"});
    QCOMPARE(m_db->fieldNames(QStringLiteral("TIPOS")).mid(0, 3), (QStringList{"ID", "S", "I"}));
    // An unknown table gives an empty list, not an error.
    QVERIFY(m_db->fieldNames(QStringLiteral("NADA")).isEmpty());
    QCOMPARE(m_db->generatorNames(), QStringList{"ID_GENERATOR"});
    QVERIFY(m_db->domainNames().contains(QStringLiteral("MONEY_DOMAIN")));
    QVERIFY(m_db->engineVersion().startsWith(QStringLiteral("3.")));
    Transaction tr(*m_db);
    // A new sequence starts at 0 in this engine, and gen_id adds the step before returning, so the
    // first value is 1.
    QCOMPARE(queryValue(*m_db, tr, QStringLiteral("select gen_id(ID_GENERATOR, 1) from rdb$database")).toLongLong(), 1);
}

// The same program doubles as the second process of secondProcessIsRefused.
int main(int argc, char **argv)
{
    // Tested before Qt Test starts; otherwise the child would run the tests as well and launch
    // children of its own.
    const QByteArray child = qgetenv(ChildAttachEnv);
    if (!child.isEmpty()) {
        try {
            Database db;
            db.attach(QString::fromLocal8Bit(child));
            return 0;
        } catch (const Error &) {
            // The parent tells the outcomes apart by exit code: 3 for a refused attach, 0 for a
            // successful one.
            return 3;
        }
    }
    QCoreApplication app(argc, argv);
    tst_FbLayer t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_FbLayer.moc"
