/*
 * Checks reading and writing of INI files through the values returned and, for MemIniFile, the
 * exact content on disk. The tests share a.ini in one temporary folder: writeBytes() replaces its
 * content and bytes() reads it back without the tested code. MemIniFile serves several accesses
 * before updateFile() writes the result, while the free functions take the path on each call.
 */
#include "base/znMemIniFileUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_znMemIniFileUtils : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString file(const QString &name = QStringLiteral("a.ini")) const { return m_dir.filePath(name); }
    void writeBytes(const QByteArray &bytes)
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes()
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void readsWithoutLetterCase()
    {
        // Blanks around key and value go, the value starts after the first = so that the address
        // keeps its own, the first of two equal keys wins, and a line without = is skipped.
        writeBytes("; comentário\r\n[Settings]\r\nUserDBFolder = /home/ana/Meus Dados \r\n"
                   "UserDBFolder=/repetida\r\nlinha solta\r\n[cores]\r\nPainelNavColor=$003F3F3F\r\n"
                   "Endereco=http://x/?a=b\r\n");
        const MemIniFile ini(file());
        QCOMPARE(ini.readString("SETTINGS", "userdbfolder", "d"), QStringLiteral("/home/ana/Meus Dados"));
        QCOMPARE(ini.readString("Cores", "PAINELNAVCOLOR", "d"), QStringLiteral("$003F3F3F"));
        QCOMPARE(ini.readString("Cores", "endereco", "d"), QStringLiteral("http://x/?a=b"));
        QCOMPARE(ini.readString("Cores", "falta", "d"), QStringLiteral("d"));
        QCOMPARE(ini.readString("falta", "PainelNavColor", "d"), QStringLiteral("d"));
        QCOMPARE(ini.sectionNames(), QStringList({"Settings", "cores"}));
    }

    void writeKeepsFileAndSpelling()
    {
        writeBytes("; topo\n[Settings]\nUserDBFolder=/a\n\n[Cores]\nTitComTema=1\n");
        MemIniFile ini(file());
        // An existing key keeps its spelling in the file and takes only the new value. A new key
        // goes behind the last one of its section, before the blank line, and a new section goes
        // to the end.
        ini.writeString("settings", "USERDBFOLDER", "/b");
        ini.writeString("SETTINGS", "Nova", "valor com = e espaços");
        ini.writeString("ana.silva", "backup-auto-dir", "/home/ana/Backup Automático");
        QVERIFY(ini.updateFile());
        QCOMPARE(QString::fromUtf8(bytes()),
                 QStringLiteral("; topo\n[Settings]\nUserDBFolder=/b\nNova=valor com = e espaços\n\n[Cores]\n"
                                "TitComTema=1\n[ana.silva]\nbackup-auto-dir=/home/ana/Backup Automático\n"));
        const MemIniFile again(file());
        QCOMPARE(again.readString("Settings", "nova", ""), QStringLiteral("valor com = e espaços"));
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("content");
        // E9 followed by a line break is not valid UTF-8, so the content has to be read as
        // Windows-1252, where that byte is é. UTF-8 writes the same letter as C3 A9.
        QTest::addRow("windows-1252") << QByteArray("[S]\nK=Jos\xe9\n");
        QTest::addRow("utf-8") << QByteArray("[S]\nK=Jos\xc3\xa9\n");
        // The three-byte mark has to be dropped, or the first line would not begin with the
        // bracket of its section.
        QTest::addRow("utf-8 with mark") << QByteArray("\xef\xbb\xbf[S]\nK=Jos\xc3\xa9\n");
    }
    void encodings()
    {
        QFETCH(QByteArray, content);
        writeBytes(content);
        QCOMPARE(ReadIniString(file(), "s", "k", ""), QStringLiteral("José"));
    }

    void integers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::addRow("whole") << "12" << 12;
        QTest::addRow("blanks") << " 7 " << 7;
        QTest::addRow("negative") << "-3" << -3;
        // The $ marks hexadecimal: 1F is 1 * 16 + 15 = 31.
        QTest::addRow("hex") << "$1F" << 31;
        QTest::addRow("text") << "abc" << 99;
        QTest::addRow("decimal") << "1,5" << 99;
        QTest::addRow("empty") << "" << 99;
        // Beyond 2147483647, the largest int, the default comes back and not a truncated number.
        QTest::addRow("too big") << "99999999999" << 99;
    }
    void integers()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QVERIFY(WriteIniString(file(), "Geral", "Valor", stored));
        QCOMPARE(ReadIniInteger(file(), "geral", "valor", 99), expected);
    }

    void missingFileAndFolder()
    {
        const QString path = m_dir.filePath("nova/pasta/b.ini");
        QCOMPARE(ReadIniInteger(path, "S", "K", 5), 5);
        QCOMPARE(ReadIniValue(path, "S", "K", 3).toString(), QStringLiteral("3"));
        // The write creates the missing folders nova/pasta; the reads before it just return their
        // defaults.
        QVERIFY(WriteIniInteger(path, "S", "K", 8));
        QCOMPARE(ReadIniInteger(path, "s", "k", 5), 8);
        QVERIFY(!WriteIniValue(m_dir.path(), "S", "K", 1));  // a folder is no file
    }
};

QTEST_GUILESS_MAIN(tst_znMemIniFileUtils)
#include "tst_znMemIniFileUtils.moc"
