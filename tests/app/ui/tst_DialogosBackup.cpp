// The manual backup as the program installs it: the kit's save dialog with the backup's
// title, filter and suffix, and its messages through the kit.
#include "KitTestResponder.h"
#include "TestDataFile.h"
#include "app/ui/InstalarTelas.h"
#include "data/DB.Backup.h"
#include "data/Relogio.h"
#include "data/fb/FbDatabase.h"

#include <QtTest>

class tst_DialogosBackup : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so both of them go through the dialogs the program installs.
    void initTestCase() { InstalarTelas(); }
    // QtTest calls this after each test, even one cut short by a failed check, so a pinned date
    // can't reach the next test.
    void cleanup() { Relogio::Soltar(); }

    void cancelledDialogShowsNothing()
    {
        TestDataFile file;
        file.createEmpty();
        KitTestResponder user;
        KitFakeFileChooser chooser;
        chooser.PresetCancel();
        Relogio::Fixar(QDate(2024, 3, 3));
        TBackupDB backup;
        QVERIFY(!backup.FazerBackup(file.path()));
        // A cancelled choice returns false just as a failure does, but it must raise no message;
        // the chooser was still asked once.
        QCOMPARE(user.Requests().size(), 0);
        QCOMPARE(chooser.Requests().size(), 1);
        const kit::FileChooserRequest r = chooser.Requests().at(0);
        QCOMPARE(int(r.kind), int(kit::FileChooserKind::Save));
        QCOMPARE(r.title, QStringLiteral("Fazer backup Talvoro"));
        // The suggested name holds the pinned date with underscores: 3 March 2024 becomes
        // 03_03_2024.
        QCOMPARE(r.directory, QStringLiteral("talvoro-fin03_03_2024_backup.dbak"));
        QCOMPARE(r.filter, QStringLiteral("Ostrel Backup (*.dbak)"));
        QCOMPARE(r.defaultSuffix, QStringLiteral("dbak"));
        QCOMPARE(r.acceptLabel, QStringLiteral("Fazer Backup"));
        QVERIFY(r.nonNative);
    }

    void backupAndItsMessages()
    {
        TestDataFile file;
        file.createEmpty();
        const QString alvo = file.folder() + QStringLiteral("/b.dbak");
        KitTestResponder user;
        KitFakeFileChooser chooser;
        // Each call of FazerBackup takes one answer from the chooser, so the path is preset twice:
        // for the backup that works and for the one that fails.
        chooser.Preset(alvo).Preset(alvo);
        user.Ok(QStringLiteral("Backup efetuado com sucesso em ") + alvo);
        TBackupDB backup;
        QVERIFY(backup.FazerBackup(file.path()));
        QVERIFY(QFileInfo(alvo).size() > 0);
        // A failure is shown, not swallowed.
        user.Ok(QStringLiteral("nao-existe"));
        QVERIFY(!backup.FazerBackup(file.folder() + QStringLiteral("/nao-existe.zndb")));
        QCOMPARE(user.Requests().size(), 2);
        // Request 0 is the success message and request 1 the failure.
        QCOMPARE(int(user.Requests().at(1).kind), int(kit::MessageKind::Error));
    }
};

QTEST_MAIN(tst_DialogosBackup)
#include "tst_DialogosBackup.moc"
