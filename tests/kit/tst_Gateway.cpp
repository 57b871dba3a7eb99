/*
 * Checks the replaceable ways out of the program (file choosers, shell calls, beeps) and the
 * watchdogs that close forgotten dialogs. A fake declared in a case answers kit::Gateway's static
 * calls in place of the desktop and records them for the checks that follow. The watchdog cases
 * swap in a failure reporter that collects messages, leave a dialog unanswered, and expect it
 * closed with one message naming it.
 */
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "base/Gateway.h"

#include <QDialog>
#include <QTest>
#include <QUrl>

class tst_Gateway : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileChooserTakesPresets();
    void shellIsRecorded();
    void driverWatchdogClosesADialogLeftOpen();
    void globalWatchdogClosesAnUndrivenDialog();
};

void tst_Gateway::fileChooserTakesPresets()
{
    KitFakeFileChooser files;
    // Answers queue up and are taken in this order, one per request, whatever the kind of chooser.
    // Four presets meet four requests below, so Pending() ends at 0.
    files.Preset("/dados/extrato.ofx").Preset(QStringList{"/a.pdf", "/b.png"}).PresetCancel().Preset("/backup");

    QCOMPARE(kit::Gateway::GetOpenFileName(nullptr, "Importar extrato", "/dados", "Extratos (*.ofx)"),
             QStringLiteral("/dados/extrato.ofx"));
    QCOMPARE(kit::Gateway::GetOpenFileNames(nullptr, "Anexar", QString(), QString()), (QStringList{"/a.pdf", "/b.png"}));
    // The queued cancel reaches the caller as an empty name.
    QVERIFY(kit::Gateway::GetSaveFileName(nullptr, "Salvar como", QString(), QString(), "csv").isEmpty());
    QCOMPARE(kit::Gateway::GetExistingDirectory(nullptr, "Pasta do backup", QString()), QStringLiteral("/backup"));

    QCOMPARE(files.Requests().size(), 4);
    QCOMPARE(files.Requests()[0].kind, kit::FileChooserKind::Open);
    QCOMPARE(files.Requests()[0].filter, QStringLiteral("Extratos (*.ofx)"));
    QCOMPARE(files.Requests()[1].kind, kit::FileChooserKind::OpenMany);
    QCOMPARE(files.Requests()[2].kind, kit::FileChooserKind::Save);
    QCOMPARE(files.Requests()[2].defaultSuffix, QStringLiteral("csv"));
    QCOMPARE(files.Requests()[3].kind, kit::FileChooserKind::Directory);
    QCOMPARE(files.Pending(), 0);
}

void tst_Gateway::shellIsRecorded()
{
    KitFakeShell shell;
    QVERIFY(kit::Gateway::OpenUrl(QUrl("https://example.com/manual")));
    QVERIFY(kit::Gateway::OpenFile("/tmp/relatório.pdf"));
    // Arguments travel as a list: quotes and blanks reach the program as they are.
    QVERIFY(kit::Gateway::StartProgram("/opt/talvoro/Salvaron", {"-db", "/dados/minha base.fdb", "-dir", "/backup \"x\""}));
    kit::Gateway::Beep("SYSTEMHAND");
    // From here a start reports failure, yet the attempt is still recorded: Started holds two
    // entries, the second with its working directory.
    shell.StartResult = false;
    QVERIFY(!kit::Gateway::StartProgram("talvoro", {}, "/opt/talvoro"));

    // A local file is recorded as a file URL in the same list as web addresses, in call order.
    QCOMPARE(shell.OpenedUrls, (QList<QUrl>{QUrl("https://example.com/manual"), QUrl::fromLocalFile("/tmp/relatório.pdf")}));
    QCOMPARE(shell.Started.size(), 2);
    QCOMPARE(shell.Started[0].program, QStringLiteral("/opt/talvoro/Salvaron"));
    QCOMPARE(shell.Started[0].arguments, (QStringList{"-db", "/dados/minha base.fdb", "-dir", "/backup \"x\""}));
    QCOMPARE(shell.Started[1].workingDirectory, QStringLiteral("/opt/talvoro"));
    QCOMPARE(shell.Beeps, QStringList{"SYSTEMHAND"});
}

void tst_Gateway::driverWatchdogClosesADialogLeftOpen()
{
    QStringList failures;
    kittest::SetFailureReporter([&](const QString &m) { failures << m; });
    QDialog dialog;
    dialog.setObjectName("dlgEsquecido");
    // The driver leaves the dialog open, so exec() can return only after the watchdog closes it at
    // the limit of 100. DriveModal then answers false.
    const bool ok = kittest::DriveModal([&] { dialog.exec(); }, [](QWidget *) { /* answers nothing */ }, 100);
    // The lambda refers to the local list, so it is taken out before the checks: a failing QVERIFY
    // leaves the function at once and would leave a reporter pointing to a dead list.
    kittest::SetFailureReporter(nullptr);
    QVERIFY(!ok);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures[0].contains("dlgEsquecido"));
}

void tst_Gateway::globalWatchdogClosesAnUndrivenDialog()
{
    QStringList failures;
    kittest::SetFailureReporter([&](const QString &m) { failures << m; });
    // The short limit must be in place before exec() blocks, and goes away right after so that
    // later dialogs do not inherit it.
    qputenv("TALVORO_MODAL_LIMIT_MS", "300");
    QDialog dialog;
    dialog.setObjectName("dlgSemResposta");
    // No driver is attached here; the return of this call already shows that something closed the
    // dialog.
    dialog.exec();
    qunsetenv("TALVORO_MODAL_LIMIT_MS");
    kittest::SetFailureReporter(nullptr);
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures[0].contains("dlgSemResposta"));
}

QTEST_MAIN(tst_Gateway)
#include "tst_Gateway.moc"
