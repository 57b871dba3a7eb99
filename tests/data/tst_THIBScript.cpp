// Script splitting and running: the step component's naive cut at the terminator, and
// the plain-script reader that knows quotes, comments and SET TERM.
#include "TestDataFile.h"
#include "data/THIBScript.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/schema/SqlScript.h"

#include <QTest>
#include <memory>

// Compares two ways of running SQL scripts. THIBScript cuts the joined lines at every terminator
// character and collects failures as text, while SqlScript reads quotes, comments and SET TERM and
// raises at the first failure. The splitting tests look at the cut statements alone; the running
// tests execute them and then count rows in table T. Qt Test calls init and cleanup around each
// test and each data row, so T starts empty every time and the same IDs can be used again.
class tst_THIBScript : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void splitting_data();
    void splitting();
    void plainSplitting_data();
    void plainSplitting();
    void runsAndCommitsEachStatement();
    void failuresBecomeErrorLines_data();
    void failuresBecomeErrorLines();
    void eventsSeeEveryStatement();
    void withoutDatabaseRaises();
    void plainScriptRunsBlocksAndStopsAtFailure();

private:
    // Number of committed rows in a table; the name is pasted into the statement as it stands.
    int count(const QString &table);

    // The order matters: members are destroyed in reverse, so the transaction goes before its
    // database and the database before its file.
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<fb::Database> m_db;
    std::unique_ptr<fb::Transaction> m_tr;
};

void tst_THIBScript::init()
{
    m_file = std::make_unique<TestDataFile>();
    m_db = std::make_unique<fb::Database>();
    m_db->create(m_file->path());
    m_db->executeImmediate(QStringLiteral("create table T (ID integer not null primary key, S varchar(20))"));
    // Only the object is made here; the tests pass it to the script and check afterwards that it
    // is no longer active.
    m_tr = std::make_unique<fb::Transaction>(*m_db);
}

void tst_THIBScript::cleanup()
{
    // Released from the inside out: the transaction refers to the database, and the database holds
    // the file open.
    m_tr.reset();
    m_db.reset();
    m_file.reset();
}

int tst_THIBScript::count(const QString &table)
{
    // A transaction of its own sees only committed rows, as Firebird has no dirty reads. A script
    // that left its inserts uncommitted would be counted as 0.
    fb::Transaction tr(*m_db);
    return fb::queryValue(*m_db, tr, QStringLiteral("select count(*) from ") + table).toInt();
}

void tst_THIBScript::splitting_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("terminator");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("each terminator ends a statement")
        << QStringList{"a;b;"} << ";" << QStringList{"a", "b"};
    // Only a terminator completes a statement, so the "b" after the last one is lost without an
    // error.
    QTest::addRow("text after the last terminator is dropped")
        << QStringList{"a;b"} << ";" << QStringList{"a"};
    QTest::addRow("a lone statement without terminator gives nothing")
        << QStringList{"delete from T"} << ";" << QStringList{};
    QTest::addRow("two terminators in a row give an empty statement")
        << QStringList{"a;;b;"} << ";" << QStringList{"a", "", "b"};
    // The joined text is "a;", CR LF, "  b ;", CR LF. The line break after the first terminator
    // therefore opens the second statement, and the one after the last terminator is dropped as a
    // tail.
    QTest::addRow("lines are joined by CR LF and blanks are kept")
        << QStringList{"a;", "  b ;", ""} << ";" << QStringList{"a", "\r\n  b "};
    QTest::addRow("a terminator inside a string still cuts")
        << QStringList{"insert into T values (1, 'x;y');"} << ";"
        << QStringList{"insert into T values (1, 'x", "y')"};
    QTest::addRow("a terminator inside a comment still cuts")
        << QStringList{"/* a; b */ select 1 from rdb$database;"} << ";"
        << QStringList{"/* a", " b */ select 1 from rdb$database"};
    // With ^ as terminator the semicolon in "x;y" is ordinary text, which is how a block with
    // inner semicolons gets through this splitter.
    QTest::addRow("another terminator keeps semicolons inside")
        << QStringList{"execute block as begin end^", "x;y^"} << "^"
        << QStringList{"execute block as begin end", "\r\nx;y"};
    // The cuts fall at the semicolons of the two SET TERM lines. The ^ after "a" ends nothing, and
    // the final " ^" is dropped as unfinished text.
    QTest::addRow("SET TERM is text like any other")
        << QStringList{"SET TERM ^ ;", "a^", "SET TERM ; ^"} << ";"
        << QStringList{"SET TERM ^ ", "\r\na^\r\nSET TERM "};
}

void tst_THIBScript::splitting()
{
    QFETCH(QStringList, script);
    QFETCH(QString, terminator);
    QFETCH(QStringList, expected);
    THIBScript s;
    s.Script = script;
    // The terminator is a single character, so the data column must hold at least one.
    s.Terminator = terminator.at(0);
    QCOMPARE(s.GetScriptList(), expected);
}

void tst_THIBScript::plainSplitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Unlike the other splitter, this one trims statements and skips those left empty, so the lone
    // semicolon in the middle gives no entry.
    QTest::addRow("statements are trimmed, blanks dropped")
        << "  create table A (X integer) ;\n\n ; insert into A values (1);  "
        << QStringList{"create table A (X integer)", "insert into A values (1)"};
    QTest::addRow("terminators in quotes do not cut")
        << "insert into A values ('a;b');insert into \"B;C\" values (1);"
        << QStringList{"insert into A values ('a;b')", "insert into \"B;C\" values (1)"};
    // The doubled quote does not close the string, so the semicolon after "it''s" is still inside
    // it.
    QTest::addRow("doubled quotes stay inside the string")
        << "insert into A values ('it''s; fine');"
        << QStringList{"insert into A values ('it''s; fine')"};
    QTest::addRow("comments are dropped, terminators in them ignored")
        << "-- first; line\ncreate table A (X integer); /* x; y */ commit;"
        << QStringList{"create table A (X integer)", "commit"};
    // While ^ is the terminator, the three semicolons of the block stay in its text. The second
    // SET TERM is itself ended by ^ and brings the semicolon back for the select.
    QTest::addRow("SET TERM changes the terminator and is not a statement")
        << "SET TERM ^ ;\nexecute block as declare i integer; begin i = 1; end^\nSET TERM ; ^\nselect 1 from rdb$database;"
        << QStringList{"execute block as declare i integer; begin i = 1; end", "select 1 from rdb$database"};
    // The end of the text also completes a statement; THIBScript would lose "b" here.
    QTest::addRow("a final statement needs no terminator")
        << "a; b" << QStringList{"a", "b"};
}

void tst_THIBScript::plainSplitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(SqlScript::Split(text), expected);
}

void tst_THIBScript::runsAndCommitsEachStatement()
{
    THIBScript s;
    s.SetIBDatabase(m_db.get(), m_tr.get());
    // Each line needs its own semicolon, the last included, or its statement would not run.
    s.Script = {"insert into T values (1, 'a');", "insert into T values (2, 'b');"};
    s.ExecuteScript();
    QVERIFY(s.Errors().isEmpty());
    QVERIFY(!s.HasError());
    // Statements are committed one by one, and after the last no transaction is left open.
    QVERIFY(!m_tr->isActive());
    QCOMPARE(count("T"), 2);
}

void tst_THIBScript::failuresBecomeErrorLines_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("abortOnError");
    // Rows in T after the run, which shows whether the statements after a failure were still
    // executed.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("errorPrefixes");
    QTest::addColumn<bool>("hasError");

    const QStringList firstFails{"insert into NOPE values (1);", "insert into T values (1, 'a');"};
    // One error line is kept, yet HasError is false: the flag follows the last statement executed,
    // and that one succeeded. Errors() is what tells of earlier failures.
    QTest::addRow("first fails, last succeeds: run goes on")
        << firstFails << false << 1 << QStringList{"# 0 -> "} << false;
    // The run ends at statement 0, so the failure is also the last result and the valid insert
    // never happens.
    QTest::addRow("first fails with AbortOnError: run stops")
        << firstFails << true << 0 << QStringList{"# 0 -> "} << true;
    // The second insert repeats ID 1 and breaks the primary key. Its line starts with "# 1"
    // because statements are counted from zero.
    QTest::addRow("last fails: HasError tells only the last")
        << QStringList{"insert into T values (1, 'a');", "insert into T values (1, 'dup');"} << false << 1
        << QStringList{"# 1 -> "} << true;
    // The second semicolon closes a statement of length zero; it is not skipped but takes index 1
    // and fails there.
    QTest::addRow("empty statement goes to the database and fails")
        << QStringList{"insert into T values (1, 'a');;"} << false << 1 << QStringList{"# 1 -> "} << true;
}

void tst_THIBScript::failuresBecomeErrorLines()
{
    QFETCH(QStringList, script);
    QFETCH(bool, abortOnError);
    QFETCH(int, rows);
    QFETCH(QStringList, errorPrefixes);
    QFETCH(bool, hasError);

    THIBScript s;
    s.SetIBDatabase(m_db.get(), m_tr.get());
    s.AbortOnError = abortOnError;
    s.Script = script;
    s.ExecuteScript();
    // Compared before the loop, so that at(i) below stays within both lists.
    QCOMPARE(s.Errors().size(), errorPrefixes.size());
    for (int i = 0; i < errorPrefixes.size(); ++i) {
        // Just the prefix is compared, since the rest is the database's own wording.
        QVERIFY2(s.Errors().at(i).startsWith(errorPrefixes.at(i)), qPrintable(s.Errors().at(i)));
        QVERIFY(s.Errors().at(i).size() > errorPrefixes.at(i).size());  // the database's message follows
    }
    QCOMPARE(s.HasError(), hasError);
    QVERIFY(!m_tr->isActive());  // the failed statement was rolled back
    QCOMPARE(count("T"), rows);
}

void tst_THIBScript::eventsSeeEveryStatement()
{
    THIBScript s;
    s.SetIBDatabase(m_db.get(), m_tr.get());
    s.Script = {"insert into T values (1, 'a');", "insert into NOPE values (1);", "insert into T values (2, 'b');"};
    QStringList log;
    s.OnBeforeExecuteScript = [&](THIBScript *) { log << "begin"; };
    // Trimmed because from the second statement on the text begins with the CR LF that joined the
    // lines.
    s.OnBeforeExecuteSQL = [&](const QString &sql, THIBScript *) { log << "before " + sql.trimmed(); };
    // Called for failed statements too; the flag is what tells them apart, and the index counts
    // from zero.
    s.OnAfterExecuteSQL = [&](const QString &, int index, bool failed, THIBScript *) {
        log << QStringLiteral("after %1 %2").arg(index).arg(failed ? "failed" : "ok");
    };
    s.OnAfterExecuteScript = [&](THIBScript *) { log << "end"; };
    s.ExecuteScript();
    // The whole order is checked at once: before and after come in pairs, and the failure at index
    // 1 stops neither the third statement nor the closing event.
    QCOMPARE(log, (QStringList{"begin", "before insert into T values (1, 'a')", "after 0 ok",
                               "before insert into NOPE values (1)", "after 1 failed",
                               "before insert into T values (2, 'b')", "after 2 ok", "end"}));
}

void tst_THIBScript::withoutDatabaseRaises()
{
    THIBScript s;
    s.Script = {"select 1 from rdb$database;"};
    try {
        s.ExecuteScript();
        QFAIL("no error raised");
    } catch (const fb::Error &e) {
        // The text is compared whole, so it must come from the component's own check and not from
        // a database call.
        QCOMPARE(e.message(), QStringLiteral("IBDatabase not assigned."));
    }
}

void tst_THIBScript::plainScriptRunsBlocksAndStopsAtFailure()
{
    // The block inserts IDs 1 to 3, each with a semicolon inside its string. Both those and the
    // block's own semicolons must survive the split, and COMMIT WORK must be accepted as a
    // statement.
    SqlScript::Execute(*m_db, *m_tr, QStringLiteral(
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN I = 1; WHILE (I <= 3) DO BEGIN\n"
        "  INSERT INTO T VALUES (:I, 'x;y'); I = I + 1; END END^\n"
        "SET TERM ; ^\n"
        "COMMIT WORK;\n"));
    QCOMPARE(count("T"), 3);
    try {
        // The first insert is kept although the second fails, and the third is never reached: 3
        // rows from before plus 1 make the 4 checked below.
        SqlScript::Execute(*m_db, *m_tr, QStringLiteral("insert into T values (4, 'a'); insert into NOPE values (1); insert into T values (5, 'b');"));
        QFAIL("no error raised");
    } catch (const fb::Error &e) {
        // The error quotes the statement that failed, so a long script can be traced to the place
        // where it stopped.
        QVERIFY(e.message().contains(QStringLiteral("insert into NOPE values (1)")));
    }
    QCOMPARE(count("T"), 4);
}

QTEST_GUILESS_MAIN(tst_THIBScript)
#include "tst_THIBScript.moc"
