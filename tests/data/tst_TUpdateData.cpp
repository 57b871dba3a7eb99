// The version table and the update run: which steps run, what a step records, how a
// failure is reported, and the guards tested just before a step.
#include "TestDataFile.h"
#include "data/TConnection.h"
#include "data/THIBVersionUpdateScript.h"
#include "data/TUpdateData.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/schema/TDBVersaoData.h"

#include <QTest>
#include <memory>

namespace {

// A module of test steps.
class TestModule : public TDBVersaoData
{
public:
    // Filled by each test before DoUpdate, and reassigned when a test needs a second run with
    // other steps on the same database.
    QList<TUpdateStep> steps;
    QList<TUpdateStep> Steps() const override { return steps; }
};

// Builds a versioned step and leaves the guard, the views to drop, the plain name and the
// terminator at their defaults. The middle version number is not set either and counts as 0:
// step(1, 5, ...) ends up recorded as 1.0.5.999.
TUpdateStep step(int major, int release, const QString &script, bool stops = false)
{
    TUpdateStep s;
    s.Major = major;
    s.Release = release;
    s.Script = script;
    s.AbortOnError = stops;
    return s;
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each one
// starts with a new database file, an empty table T and no version table. Tests can therefore
// reuse the same row IDs and compare absolute counts.
class tst_TUpdateData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void skipRule_data();
    void skipRule();
    void versionTableIsCreatedWhenMissing();
    void stepRunsOnlyWhenNewer_data();
    void stepRunsOnlyWhenNewer();
    void progressIsRecorded_data();
    void progressIsRecorded();
    void failureIsReportedAndRunGoesOn();
    void versionTableWithoutRowFailsEveryStep();
    void viewsToDropFirst();
    void guards_data();
    void guards();
    void plainScriptRunsEveryTimeAndRaises();
    void stepReadingItsOwnVersionTable();

private:
    void exec(const QString &sql);
    QString versao();
    int count(const QString &table);
    void setVersao(int v1, int v3, int v4);

    // Members are destroyed in reverse order, so the updater goes before the connection and the
    // connection before the file it has open. Keep this order, which cleanup() also follows.
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
    std::unique_ptr<TUpdateData> m_update;
};

// Creates the database with what the tests rely on: T receives the rows that prove a step ran, and
// INT_DOMAIN is the existing domain for the guard rows. The primary key on T turns an unwanted
// second run of the same insert into an error.
void tst_TUpdateData::init()
{
    m_file = std::make_unique<TestDataFile>();
    {
        // This connection lives only in the inner block, so it is gone before TConnection opens
        // the same file.
        fb::Database db;
        db.create(m_file->path());
        db.executeImmediate(QStringLiteral("CREATE DOMAIN INT_DOMAIN INTEGER"));
        db.executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))"));
    }
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
    m_update = std::make_unique<TUpdateData>();
}

void tst_TUpdateData::cleanup()
{
    m_update.reset();
    m_conn.reset();
    m_file.reset();
}

// Commits at once, so that the run under test sees the change whichever transaction it uses. This
// matters for table and view creation too, because Firebird completes such statements at commit.
// An already active transaction is reused and ended here.
void tst_TUpdateData::exec(const QString &sql)
{
    fb::Transaction &tr = m_conn->Transaction();
    tr.startIfNeeded();
    fb::execSql(m_conn->Database(), tr, sql);
    tr.commit();
}

QString tst_TUpdateData::versao() { return m_conn->DBVersao(); }

int tst_TUpdateData::count(const QString &table)
{
    return fb::queryValue(m_conn->Database(), m_conn->Transaction(), "select count(*) from " + table).toInt();
}

// Rewrites the existing row, so VerifcarTbVersao must have created the table first. setVersao(3,
// 4, 2) gives 3.0.4.2. Only the table changes: callers run VerifcarTbVersao again to have the
// updater read the new values.
void tst_TUpdateData::setVersao(int v1, int v3, int v4)
{
    exec(QStringLiteral("update DB_VERSAO set V1 = %1, V2 = 0, V3 = %2, V4 = %3").arg(v1).arg(v3).arg(v4));
}

void tst_TUpdateData::skipRule_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("skipped");

    QTest::addRow("older release runs") << "1.0.4" << "1.0.5" << false;
    QTest::addRow("equal version is skipped") << "1.0.5" << "1.0.5" << true;
    QTest::addRow("newer release is skipped") << "1.0.6" << "1.0.5" << true;
    QTest::addRow("newer major is skipped") << "2.0.1" << "1.0.44" << true;
    QTest::addRow("older major with higher release runs") << "1.0.44" << "2.0.1" << false;
    QTest::addRow("last step of a series, next series runs") << "2.0.27" << "3.0.1" << false;
    QTest::addRow("new version table runs everything") << "1.0.0" << "1.0.1" << false;
}

void tst_TUpdateData::skipRule()
{
    QFETCH(QString, current);
    QFETCH(QString, step);
    QFETCH(bool, skipped);
    const QStringList c = current.split('.'), s = step.split('.');
    TVersionNumber v;
    v.Major = s[0].toInt();
    v.Minor = s[1].toInt();
    v.Release = s[2].toInt();
    // The recorded version is passed without its build number, so an interrupted step compares the
    // same as a completed one.
    QCOMPARE(THIBVersionUpdateScript::Skipped(c[0].toInt(), c[1].toInt(), c[2].toInt(), v), skipped);
}

void tst_TUpdateData::versionTableIsCreatedWhenMissing()
{
    QVERIFY(!m_conn->TableExists("DB_VERSAO"));
    m_update->VerifcarTbVersao();
    // Checked before versao(), which reads the database and could open a transaction itself.
    QVERIFY(!m_conn->Transaction().isActive());
    // A new table starts at release 0, which lets step 1.0.1 run. The last part, 999, marks a
    // version as complete.
    QCOMPARE(versao(), QStringLiteral("1.0.0.999"));
    QCOMPARE(m_update->CurrVersao().Major, 1);
    QCOMPARE(m_update->CurrVersao().Release, 0);
    QCOMPARE(m_update->CurrVersao().Build, QStringLiteral("999"));
}

void tst_TUpdateData::stepRunsOnlyWhenNewer_data()
{
    QTest::addColumn<int>("recordedBuild");
    QTest::addColumn<int>("stepRelease");
    QTest::addColumn<bool>("runs");

    QTest::addRow("recorded 3.0.4 complete, step 3.0.5 runs") << 999 << 5 << true;
    QTest::addRow("recorded 3.0.4 complete, step 3.0.4 skipped") << 999 << 4 << false;
    QTest::addRow("recorded 3.0.4 interrupted at 2, step 3.0.4 skipped") << 2 << 4 << false;
    QTest::addRow("recorded 3.0.4, step 3.0.3 skipped") << 999 << 3 << false;
}

void tst_TUpdateData::stepRunsOnlyWhenNewer()
{
    QFETCH(int, recordedBuild);
    QFETCH(int, stepRelease);
    QFETCH(bool, runs);
    m_update->VerifcarTbVersao();
    setVersao(3, 4, recordedBuild);
    // Reads the row again after setVersao, otherwise the updater would still hold the version of
    // the new table.
    m_update->VerifcarTbVersao();

    TestModule m;
    m.steps << step(3, stepRelease, "insert into T values (1, 'x');");
    m.DoUpdate(*m_update);
    QVERIFY(m_update->ErrosRegistrados.isEmpty());
    QCOMPARE(count("T"), runs ? 1 : 0);
    QCOMPARE(versao(), runs ? QStringLiteral("3.0.%1.999").arg(stepRelease) : QStringLiteral("3.0.4.%1").arg(recordedBuild));
}

// The fourth part of the version tells how far a step got: 999 once its last statement succeeds,
// otherwise the position of the last statement that did. Rows inserted before a failure are kept,
// as the expected row counts show.
void tst_TUpdateData::progressIsRecorded_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("reported");

    QTest::addRow("all statements succeed: complete")
        << "insert into T values (1, 'a');\ninsert into T values (2, 'b');" << true << "1.0.5.999" << 2 << false;
    // Without AbortOnError the run continues past the failure. The third statement succeeds and is
    // the last, so the step counts as complete although an error is reported.
    QTest::addRow("middle fails, last succeeds: complete, error shown")
        << "insert into T values (1, 'a');\ninsert into NOPE values (1);\ninsert into T values (2, 'b');"
        << false << "1.0.5.999" << 2 << true;
    QTest::addRow("last fails: the count of the last success")
        << "insert into T values (1, 'a');\ninsert into T values (2, 'b');\ninsert into NOPE values (1);"
        << false << "1.0.5.2" << 2 << true;
    QTest::addRow("stops at the second statement: one statement recorded")
        << "insert into T values (1, 'a');\ninsert into NOPE values (1);\ninsert into T values (2, 'b');"
        << true << "1.0.5.1" << 1 << true;
    QTest::addRow("stops at the first statement: nothing recorded")
        << "insert into NOPE values (1);\ninsert into T values (2, 'b');" << true << "1.0.0.999" << 0 << true;
    // Only text closed by the terminator is executed. This script has no semicolon, so no row is
    // inserted, yet the step is recorded as complete without an error. Scripts that must run need
    // a final terminator.
    QTest::addRow("a lone statement without terminator: complete, nothing run")
        << "insert into T values (1, 'a')" << true << "1.0.5.999" << 0 << false;
}

void tst_TUpdateData::progressIsRecorded()
{
    QFETCH(QString, script);
    QFETCH(bool, stops);
    QFETCH(QString, recorded);
    QFETCH(int, rows);
    QFETCH(bool, reported);
    m_update->VerifcarTbVersao();
    TestModule m;
    m.steps << step(1, 5, script, stops);
    m.DoUpdate(*m_update);
    QCOMPARE(versao(), recorded);
    QCOMPARE(count("T"), rows);
    // No script here has more than one failing statement that is reached, so one message is the
    // most a row can expect.
    QCOMPARE(m_update->ErrosRegistrados.size(), reported ? 1 : 0);
}

// A failed statement must not keep later steps from running. Step 1.0.5 inserts one row and fails
// on its second statement, then step 1.0.6 inserts another, giving two rows and 1.0.6.999. The
// callback and ErrosRegistrados must receive the same text.
void tst_TUpdateData::failureIsReportedAndRunGoesOn()
{
    m_update->VerifcarTbVersao();
    QStringList shown;
    m_update->OnErro = [&](const QString &m) { shown << m; };
    TestModule m;
    m.steps << step(1, 5, "insert into T values (1, 'a');\ninsert into NOPE values (1);")
            << step(1, 6, "insert into T values (2, 'b');");
    m.DoUpdate(*m_update);
    QCOMPARE(shown.size(), 1);
    // Only this fixed beginning is compared exactly, including its CR LF breaks. What follows is
    // the error detail, where the test just looks for the table name.
    const QString prefix = QStringLiteral(
        "Ocorreu um erro ao fazer a atualização do banco de dados: 1.0.5\r\n"
        "Entre em contato com o suporte técnico informando o erro abaixo: \r\n\r\n# 1 -> ");
    QVERIFY2(shown.first().startsWith(prefix), qPrintable(shown.first()));
    QVERIFY(shown.first().contains(QStringLiteral("NOPE")));
    QCOMPARE(m_update->ErrosRegistrados, shown);
    QCOMPARE(count("T"), 2);
    QCOMPARE(versao(), QStringLiteral("1.0.6.999"));
}

// The table exists but is empty, and the second VerifcarTbVersao does not make the steps work
// again. Each step then reports its own error and its insert has no effect, so two steps give two
// messages and no rows.
void tst_TUpdateData::versionTableWithoutRowFailsEveryStep()
{
    m_update->VerifcarTbVersao();
    exec("delete from DB_VERSAO");
    m_update->VerifcarTbVersao();
    TestModule m;
    m.steps << step(1, 1, "insert into T values (1, 'a');") << step(1, 2, "insert into T values (2, 'b');");
    m.DoUpdate(*m_update);
    QCOMPARE(m_update->ErrosRegistrados.size(), 2);
    QVERIFY(m_update->ErrosRegistrados.at(0).contains(QStringLiteral("<Generated by script>")));
    QCOMPARE(count("T"), 0);
}

// Views named in ViewsToDrop are removed before the step's statements run. Step 1.0.2 depends on
// this, because VT already exists and its create statement would fail otherwise.
void tst_TUpdateData::viewsToDropFirst()
{
    m_update->VerifcarTbVersao();
    exec("create view VT (ID) as select ID from T");
    exec("create view VDEP (ID) as select ID from VT");
    TestModule m;
    TUpdateStep missing = step(1, 1, "create view VNEW (ID) as select ID from T;");
    // Names that match no view, and blank ones, are passed over without an error.
    missing.ViewsToDrop = {"VNOTHERE", " "};
    TUpdateStep existing = step(1, 2, "create view VT (S) as select S from T;");
    // The order matters: VDEP selects from VT, so it has to go first. The lower-case name also
    // shows that case is ignored.
    existing.ViewsToDrop = {"vdep", "VT"};
    TUpdateStep failingDrop = step(1, 3, "insert into T values (1, 'a');");
    failingDrop.ViewsToDrop = {"VNEW"};
    // failingDrop is held back, since it only fails once VDEP2 depends on VNEW.
    m.steps << missing << existing;
    m.DoUpdate(*m_update);
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join('\n')));
    QCOMPARE(m_conn->Database().viewNames(), (QStringList{"VNEW", "VT"}));
    QCOMPARE(m_conn->Database().fieldNames("VT"), QStringList{"S"});
    QCOMPARE(versao(), QStringLiteral("1.0.2.999"));

    // A view that cannot be dropped (another view depends on it) stops the step before its statements.
    exec("create view VDEP2 (ID) as select ID from VNEW");
    m.steps = {failingDrop};
    m_update->VerifcarTbVersao();
    m.DoUpdate(*m_update);
    QCOMPARE(m_update->ErrosRegistrados.size(), 1);
    QVERIFY(m_update->ErrosRegistrados.first().contains(QStringLiteral("# Drop Obj: -> ")));
    QCOMPARE(count("T"), 0);
    // The failed drop leaves the version untouched, so step 1.0.3 still counts as not run.
    QCOMPARE(versao(), QStringLiteral("1.0.2.999"));
}

// Names are matched without regard to case, as "t", "s" and "int_domain" show. A table that does
// not exist counts as lacking the column, so SemCampo lets the step run. The domain rows need no
// table name.
void tst_TUpdateData::guards_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("runs");

    QTest::addRow("column absent, table lacks it: runs") << int(TUpdateGuard::SemCampo) << "T" << "NOVO" << true;
    QTest::addRow("column absent, table has it: skipped") << int(TUpdateGuard::SemCampo) << "t" << "s" << false;
    QTest::addRow("column absent, no such table: runs") << int(TUpdateGuard::SemCampo) << "NOPE" << "S" << true;
    QTest::addRow("column present, table has it: runs") << int(TUpdateGuard::ComCampo) << "T" << "S" << true;
    QTest::addRow("column present, table lacks it: skipped") << int(TUpdateGuard::ComCampo) << "T" << "NOVO" << false;
    QTest::addRow("domain absent, missing: runs") << int(TUpdateGuard::SemDominio) << "" << "BLOB_DOMAIN" << true;
    QTest::addRow("domain absent, present: skipped") << int(TUpdateGuard::SemDominio) << "" << "int_domain" << false;
    QTest::addRow("always: runs") << int(TUpdateGuard::Sempre) << "" << "" << true;
}

void tst_TUpdateData::guards()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(bool, runs);
    m_update->VerifcarTbVersao();
    TestModule m;
    // 2.0.18 is newer than the 1.0.0 of a new table, so the version rule never skips this step and
    // the guard alone decides.
    TUpdateStep s = step(2, 18, "insert into T values (1, 'a');");
    s.Guard = {TUpdateGuard::Kind(kind), table, name};
    m.steps << s;
    m.DoUpdate(*m_update);
    QCOMPARE(count("T"), runs ? 1 : 0);
    // A step held back by its guard is not recorded, so the version stays at 1.0.0.999.
    QCOMPARE(versao(), runs ? QStringLiteral("2.0.18.999") : QStringLiteral("1.0.0.999"));
}

// A step with a PlainName ignores the version table: it neither compares with it nor changes it.
// The versioned step 6.0.19 beside it equals the recorded version and is skipped, so row 9 never
// appears.
void tst_TUpdateData::plainScriptRunsEveryTimeAndRaises()
{
    m_update->VerifcarTbVersao();
    setVersao(6, 19, 999);
    m_update->VerifcarTbVersao();
    TestModule m;
    TUpdateStep plain;
    plain.PlainName = QStringLiteral("ibsTeste");
    // The block contains semicolons of its own, so another terminator is needed to keep it in one
    // piece.
    plain.Terminator = QLatin1Char('>');
    plain.Script = QStringLiteral(
        "EXECUTE BLOCK AS BEGIN IF (NOT EXISTS (SELECT 1 FROM T WHERE ID = 1)) THEN INSERT INTO T VALUES (1, 'p'); END>\n"
        "COMMIT WORK>");
    plain.Guard = TUpdateGuard::CampoPresente("T", "S");
    m.steps << step(6, 19, "insert into T values (9, 'v');") << plain;
    m.DoUpdate(*m_update);
    // The second run leaves one row because the block inserts only when ID 1 is absent. Plain
    // scripts have to tolerate repetition in this way.
    m.DoUpdate(*m_update);
    QCOMPARE(count("T"), 1);
    QCOMPARE(versao(), QStringLiteral("6.0.19.999"));

    plain.Script = QStringLiteral("insert into NOPE values (1)>");
    // The list holds copies, so the changed script takes effect only after plain is assigned
    // again.
    m.steps = {plain};
    // Unlike a versioned step, a plain one lets the database error leave DoUpdate, so the caller
    // has to handle it.
    QVERIFY_THROWS_EXCEPTION(fb::Error, m.DoUpdate(*m_update));
}

void tst_TUpdateData::stepReadingItsOwnVersionTable()
{
    // A step with a version table of its own compares against that table's row as it is
    // now, not against the version read at the start of the run.
    m_update->VerifcarTbVersao();
    exec("create table OUTRA_VERSAO (V1 integer, V2 integer, V3 integer, V4 integer)");
    exec("insert into OUTRA_VERSAO values (1, 0, 5, 999)");
    // Calls ExecutarScript directly, without a module, because VersionTable is set on the script
    // object. The release doubles as the row ID, so a repeated run of the same release would break
    // the primary key and be reported.
    auto run = [&](int release) {
        THIBVersionUpdateScript s;
        s.SetIBDatabase(&m_conn->Database(), &m_conn->Transaction());
        s.VersionTable = QStringLiteral("OUTRA_VERSAO");
        s.VersionNumber.Release = release;
        s.Script = {QStringLiteral("insert into T values (%1, 'x');").arg(release)};
        m_update->ExecutarScript(s);
    };
    // From 1.0.5, release 5 is equal and skipped, the first 6 runs and is recorded, and the second
    // 6 is skipped. A comparison with the version from the start would run 6 twice.
    run(5);
    run(6);
    run(6);
    QVERIFY(m_update->ErrosRegistrados.isEmpty());
    QCOMPARE(count("T"), 1);
    // Combines two columns in one query: release 6 and build 999 give 6 * 1000 + 999 = 6999.
    QCOMPARE(fb::queryValue(m_conn->Database(), m_conn->Transaction(), "select V3 * 1000 + V4 from OUTRA_VERSAO").toInt(),
             6999);
    QCOMPARE(versao(), QStringLiteral("1.0.0.999"));
}

QTEST_GUILESS_MAIN(tst_TUpdateData)
#include "tst_TUpdateData.moc"
