/*
 * Tests how TznVersionInfo parses and orders four-part versions, and how TznVersionChecker fetches
 * an update descriptor and reports it. The checker runs against a local HttpTestServer whose
 * status, body or silence each case sets beforehand. Results arrive asynchronously in a Recorder,
 * so the cases wait with the QTRY macros, which keep the event loop running. The Recorder is also
 * the parent of the checker, which lets the cases see when it is gone.
 */
#include "app/znVersion.h"

#include "HttpTestServer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Serves both as the notifier and as the QObject parent of a checker, so deleting it deletes the
// checker too.
struct Recorder : QObject, IznSiteVersionNotifier
{
    // A count and not a flag, so that a second report would be noticed.
    int Calls = 0;
    TznVersionInfo Version;
    TznUpdatePriority Priority = upNormal;
    QString Error;
    void VersionLoaded(const TznVersionInfo &NewVersion, TznUpdatePriority UpPriority, const QString &anError) override
    {
        ++Calls;
        Version = NewVersion;
        Priority = UpPriority;
        Error = anError;
    }
};

} // namespace

class tst_znVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void greater_data();
    void greater();
    void check_data();
    void check();
    void noAnswerWithinLimit();
    void notifierGoneBeforeResult();
};

void tst_znVersion::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("expected");
    QTest::addRow("four numbers") << "5.0.6.2941" << true << "5.0.6.2941";
    QTest::addRow("blank is 1.0.0.0") << "   " << true << "1.0.0.0";
    QTest::addRow("surrounding blanks") << "  5.0.7.100 \n" << true << "5.0.7.100";
    // Pieces after the fourth are dropped, whereas fewer than four are refused.
    QTest::addRow("more than four pieces") << "5.0.7.100.3" << true << "5.0.7.100";
    QTest::addRow("quoted pieces") << "\"5\".\"1\".2.3" << true << "5.1.2.3";
    QTest::addRow("two numbers") << "5.1" << false << "";
    QTest::addRow("letters") << "5.0.a.1" << false << "";
    QTest::addRow("empty piece") << "5..0.1" << false << "";
}

void tst_znVersion::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, expected);
    // For refused text the constructor must throw, and there is no version left to compare.
    if (!valid) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TznVersionInfo{text});
        return;
    }
    QCOMPARE(TznVersionInfo(text).AsString(), expected);
}

void tst_znVersion::greater_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("greater");
    QTest::addRow("release decides before build") << "5.0.7.100" << "5.0.6.2941" << true;
    QTest::addRow("equal is not greater") << "5.0.6.2941" << "5.0.6.2941" << false;
    QTest::addRow("older") << "5.0.6.2940" << "5.0.6.2941" << false;
    QTest::addRow("major decides") << "6.0.0.0" << "5.9.9.9" << true;
    QTest::addRow("minor decides") << "5.0.9.9" << "5.1.0.0" << false;
    QTest::addRow("build decides last") << "5.0.6.2942" << "5.0.6.2941" << true;
}

void tst_znVersion::greater()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, greater);
    QCOMPARE(TznVersionInfo(a).Greater(TznVersionInfo(b)), greater);
}

void tst_znVersion::check_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("priority");
    QTest::addColumn<bool>("failed");
    const QString failed = QStringLiteral("1.0.0.0");
    QTest::addRow("newer, urgent") << 200 << HttpTestServer::Descritor("5.0.7.100", "1") << "5.0.7.100" << 1 << false;
    QTest::addRow("required") << 200 << HttpTestServer::Descritor("5.0.7.100", "2") << "5.0.7.100" << 2 << false;
    QTest::addRow("priority absent is normal")
        << 200 << QByteArray("<x><versao>5.0.6.2941</versao></x>") << "5.0.6.2941" << 0 << false;
    // An unknown priority such as 7 counts as 0, and blanks around the version are dropped.
    QTest::addRow("other root name, other children ignored")
        << 200 << QByteArray("<raiz><nota>a</nota><versao> 4.9.1.1 </versao><prioridade>7</prioridade></raiz>")
        << "4.9.1.1" << 0 << false;
    QTest::addRow("two-number version") << 200 << HttpTestServer::Descritor("5.1") << failed << 0 << true;
    QTest::addRow("not XML") << 200 << QByteArray("<html><body>erro") << failed << 0 << true;
    QTest::addRow("no versao") << 200 << QByteArray("<a><prioridade>1</prioridade></a>") << failed << 0 << true;
    QTest::addRow("external entity not loaded")
        << 200
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY v SYSTEM \"file:///etc/hostname\">]>"
                      "<a><versao>&v;</versao></a>")
        << failed << 0 << true;
    // A blank version is a failure here, even though TznVersionInfo alone would read it as
    // 1.0.0.0.
    QTest::addRow("blank versao") << 200 << HttpTestServer::Descritor(" ") << failed << 0 << true;
    // The body is a valid descriptor, so it is the 404 status that must cause the failure.
    QTest::addRow("not found") << 404 << HttpTestServer::Descritor("9.0.0.0") << failed << 0 << true;
}

void tst_znVersion::check()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, version);
    QFETCH(int, priority);
    QFETCH(bool, failed);
    HttpTestServer server;
    server.Status = status;
    server.Body = body;
    Recorder notifier;
    // No pointer is kept: the checker belongs to the notifier and deletes itself once it has
    // reported.
    new TznVersionChecker(server.Url(), &notifier, 0, &notifier);
    QTRY_COMPARE_WITH_TIMEOUT(notifier.Calls, 1, 6000);
    QCOMPARE(server.Requests, 1);
    // The space in the address must go out as %20. Only the start is compared, since the protocol
    // version follows.
    QVERIFY(server.RequestLine.startsWith("GET /quarelo%20plus/5.0/update.xml"));
    QCOMPARE(notifier.Version.AsString(), version);
    QCOMPARE(int(notifier.Priority), priority);
    QCOMPARE(notifier.Error, failed ? TznVersionChecker::MsgFalha : QString());
    // The checker frees itself after reporting, once.
    QTRY_VERIFY(notifier.findChildren<TznVersionChecker *>().isEmpty());
    QCOMPARE(notifier.Calls, 1);
}

void tst_znVersion::noAnswerWithinLimit()
{
    HttpTestServer server;
    server.Silent = true;
    Recorder notifier;
    // A silent server: the limit (shortened here) ends the wait with the failure.
    new TznVersionChecker(server.Url(), &notifier, 0, &notifier, 300);
    // The limit of 300 ms is far below the default 5 seconds of QTRY_COMPARE, so the failure
    // arrives well within the wait.
    QTRY_COMPARE(notifier.Calls, 1);
    // Shows that the request did reach the server, so the failure comes from the missing answer.
    QCOMPARE(server.Requests, 1);
    QCOMPARE(notifier.Error, TznVersionChecker::MsgFalha);
    QCOMPARE(notifier.Version.AsString(), QStringLiteral("1.0.0.0"));

    // No address set at all: the same failure after the delay, without any request.
    Recorder semEndereco;
    new TznVersionChecker(QString(), &semEndereco, 0, &semEndereco);
    QTRY_COMPARE(semEndereco.Calls, 1);
    QCOMPARE(semEndereco.Error, TznVersionChecker::MsgFalha);
}

// Deleting the notifier before the event loop has run must also cancel its checker, leaving
// nothing to call the dead object.
void tst_znVersion::notifierGoneBeforeResult()
{
    HttpTestServer server;
    server.Body = HttpTestServer::Descritor("9.9.9.9");
    auto *notifier = new Recorder;
    // QPointer turns null when the object is deleted, so the test can check this without touching
    // freed memory.
    QPointer<TznVersionChecker> checker = new TznVersionChecker(server.Url(), notifier, 0, notifier);
    delete notifier;
    QVERIFY(!checker);
    // A checker made after it asks at once; by its answer the first would have asked too.
    Recorder later;
    new TznVersionChecker(server.Url(), &later, 0, &later);
    QTRY_COMPARE(later.Calls, 1);
    // The one request belongs to the later checker; a second would mean that the deleted one had
    // still asked.
    QCOMPARE(server.Requests, 1);
}

QTEST_GUILESS_MAIN(tst_znVersion)
#include "tst_znVersion.moc"
