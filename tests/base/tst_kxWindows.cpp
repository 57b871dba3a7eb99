/*
 * Checks the folder, file-copy, user-name and file-version routines, mostly inside a temporary
 * folder. init() points TALVORO_FOLDERS_ROOT at m_root before each test and data row, and
 * cleanup() removes the variables again, so the routines have to read the environment on every
 * call. m_root lives as long as the test object, so files left by one test are still there for the
 * next.
 */
#include "base/kxWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

class tst_kxWindows : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;

    // QVERIFY leaves only this helper when it fails: the test is marked as failed, but the caller
    // goes on. The file closes on return, so the bytes can be read back at once.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void init() { qputenv("TALVORO_FOLDERS_ROOT", m_root.path().toLocal8Bit()); }
    void cleanup()
    {
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    void foldersUnderTestRoot_data()
    {
        QTest::addColumn<QString (*)()>("routine");
        QTest::addColumn<QString>("expected");
        QTest::addRow("documents") << &GetDocumentsFolder << "Documents/";
        QTest::addRow("local app data") << &GetLocalAppDataFolder << "LocalAppData/";
        QTest::addRow("common app data") << &GetCommonAppDataFolder << "CommonAppData/";
        QTest::addRow("desktop") << &GetDesktopFolder << "Desktop/";
        QTest::addRow("temp") << &GetTempFolder << "Temp/";
        QTest::addRow("runtime") << &GetRuntimeFolder << "Run/";
    }
    void foldersUnderTestRoot()
    {
        using Routine = QString (*)();
        // QFETCH writes the variable name straight after the type, which a bare function pointer
        // type does not allow, hence the alias.
        QFETCH(Routine, routine);
        QFETCH(QString, expected);
        QCOMPARE(routine(), m_root.path() + QLatin1Char('/') + expected);
    }

    void systemFoldersEndWithDelimiter()
    {
        qunsetenv("TALVORO_FOLDERS_ROOT");
        QCOMPARE(GetDocumentsFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
        QCOMPARE(GetLocalAppDataFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/");
        QCOMPARE(GetTempFolder(), QDir::tempPath() + "/");
        for (const QString &f : {GetCommonAppDataFolder(), GetDesktopFolder(), GetRuntimeFolder()})
            QVERIFY2(f.endsWith('/') && !f.endsWith("//"), qPrintable(f));
    }

    void appPath()
    {
        QCOMPARE(GetAppPath(), QCoreApplication::applicationDirPath() + "/");
        // The variable wins over the program's own folder even after GetAppPath() has been called,
        // so the result cannot be cached.
        qputenv("TALVORO_APP_DIR", "/opt/talvoro/");
        QCOMPARE(GetAppPath(), QStringLiteral("/opt/talvoro/"));
    }

    // The listing at the end covers all files directly in m_root, so no earlier test may leave one
    // there. fileVersion() does write one, but Qt Test runs the slots in order of declaration and
    // reaches it later.
    void copyFileTo()
    {
        const QString dir = m_root.path();
        writeFile(dir + "/a.txt", "novo");
        // The old target is longer than the new content, so a copy that did not truncate it would
        // leave a tail behind.
        writeFile(dir + "/b.txt", "velho conteúdo mais longo");
        QVERIFY(CopyFileTo(dir + "/a.txt", dir + "/b.txt"));
        QCOMPARE(readFile(dir + "/b.txt"), QByteArray("novo"));

        QVERIFY(!CopyFileTo(dir + "/nao-existe.txt", dir + "/b.txt"));
        QCOMPARE(readFile(dir + "/b.txt"), QByteArray("novo"));
        QVERIFY(!CopyFileTo(dir + "/a.txt", dir + "/pasta-ausente/c.txt"));
        QVERIFY(!CopyFileTo(dir, dir + "/d.txt"));
        // No half-made copies are left behind.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt", "b.txt"}));
    }

    void userName()
    {
        // The expected name comes from the account record of the effective user, not from an
        // environment variable.
        const passwd *pw = getpwuid(geteuid());
        QVERIFY(pw);
        QCOMPARE(GetWindowsUserName(), QString::fromLocal8Bit(pw->pw_name).trimmed());
    }

    void tempWorkFolders()
    {
        const QString a = CreateTempWorkFolder();
        const QString b = CreateTempWorkFolder();
        static const QRegularExpression name(QStringLiteral("^qvr\\.imp\\.\\d{14}\\.\\w{6}$"));
        for (const QString &f : {a, b}) {
            QVERIFY(f.startsWith(GetTempFolder()));
            QVERIFY(f.endsWith('/'));
            QVERIFY(QFileInfo(f).isDir());
            // QDir drops the trailing slash before dirName(); QFileInfo::fileName() would give an
            // empty name for this path.
            QVERIFY2(name.match(QDir(f).dirName()).hasMatch(), qPrintable(f));
        }
        // Two callers within the same second never share a folder.
        QVERIFY(a != b);
    }

    void tempWorkFolderFails()
    {
        // A file where the temp folder should be: nothing can be made under it.
        const QString root = m_root.path() + "/bloqueado";
        QVERIFY(QDir().mkpath(root));
        // This stops root as well, which a folder without write permission would not.
        writeFile(root + "/Temp", "x");
        qputenv("TALVORO_FOLDERS_ROOT", root.toLocal8Bit());
        try {
            CreateTempWorkFolder();
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            const QString msg = QString::fromUtf8(e.what());
            QVERIFY2(msg.startsWith(QStringLiteral("Não foi possível criar a pasta: ") + root + "/Temp/qvr.imp."),
                     qPrintable(msg));
        }
    }

    void fileVersion_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QByteArray key("?TVR-VERSION\x01");
        // As written, the literal starts with '?' and is not the marker; the next line completes
        // it. ownFileVersion() may read this very program, where a full marker in a literal would
        // count as another record.
        key[0] = '\x7f';
        // The lengths are passed because a QByteArray made from a plain literal ends at the first
        // zero byte.
        QTest::addRow("no record") << QByteArray("just text\0more", 14) << QString();
        QTest::addRow("record") << QByteArray("xx\0", 3) + key + QByteArray("5.0.14.2908\0yy", 14) << "5.0.14.2908";
        QTest::addRow("leading zeros") << key + QByteArray("05.00.1.2") << "5.0.1.2";
        // A marker followed by an unreadable version gives "1.0", while a file without a marker
        // gives an empty string.
        QTest::addRow("unreadable record") << QByteArray("abc") + key + QByteArray("quebrado\0", 9) << "1.0";
    }
    void fileVersion()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString path = m_root.path() + "/programa";
        writeFile(path, content);
        QCOMPARE(GetFileVersionString(path), expected);
    }

    void ownFileVersion()
    {
        // The record sits in the file that holds the running code: the program, or the
        // shared library it was linked with.
        Dl_info info{};
        QVERIFY(dladdr(reinterpret_cast<void *>(&ProgramFileVersion), &info) && info.dli_fname);
        const QString own = GetFileVersionString(QFile::decodeName(info.dli_fname));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(own).hasMatch());
        QCOMPARE(own, ProgramFileVersion());
        QCOMPARE(GetFileVersionString(m_root.path() + "/nao-existe"), QString());
    }
};

// This main creates a QCoreApplication, which applicationDirPath() in appPath() needs.
QTEST_GUILESS_MAIN(tst_kxWindows)
#include "tst_kxWindows.moc"
