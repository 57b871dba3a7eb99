/*
 * Checks text conversion in memory first, then through real files in a temporary folder. Decoding
 * must work out the encoding from the bytes alone, and encoding must give exact bytes, with a
 * question mark for what Windows-1252 cannot hold. The file tests combine both with line
 * splitting, so a list of lines written in some encoding must come back equal and with that
 * encoding detected. Failures to open a file must arrive as exceptions.
 */
#include "data/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TextFile::Encoding;
// Lets Encoding be used as a test data column, which stores its values by meta-type. It has to
// stand at global scope.
Q_DECLARE_METATYPE(TextFile::Encoding)

namespace {
// Takes the length explicitly because UTF-16 text contains zero bytes, and a QByteArray built from
// a plain C string would end at the first one.
QByteArray bytesOf(const char *s, int n) { return QByteArray(s, n); }
}

class tst_TextFile : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void everyWindows1252ByteRoundTrips();
    void fileRoundTrip_data();
    void fileRoundTrip();
    void splitLines_data();
    void splitLines();
    void writeLinesEndsEachLineWithCrLf();
    void failuresRaiseWithThePath();

private:
    // Shared by all tests of the run and deleted with its contents at the end, so each test uses
    // its own file names.
    QTemporaryDir m_dir;
};

// A byte order mark settles the encoding and is left out of the text. Without one, the bytes count
// as UTF-8 only if they are valid and go beyond ASCII, and everything else is Windows-1252. Plain
// ASCII and empty input therefore report Windows1252.
void tst_TextFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");
    const QString lanc = QString::fromUtf8("Lançamento");
    QTest::addRow("empty")              << QByteArray() << QString() << Encoding::Windows1252;
    QTest::addRow("ascii")              << QByteArray("abc\r\n") << "abc\r\n" << Encoding::Windows1252;
    // The literal is split because a hex escape takes in every hex digit after it, and the "a" of
    // "amento" is one.
    QTest::addRow("windows-1252")       << QByteArray("Lan\xE7" "amento") << lanc << Encoding::Windows1252;
    QTest::addRow("1252 special range") << QByteArray("\x80\x93\x9F") << QString::fromUtf8("€“Ÿ") << Encoding::Windows1252;
    // Windows-1252 assigns no character to 0x81, so it becomes the control character with the same
    // number and is not lost.
    QTest::addRow("1252 undefined byte") << QByteArray("\x81") << QString(QChar(0x81)) << Encoding::Windows1252;
    QTest::addRow("utf-8 without mark") << QByteArray("Lan\xC3\xA7" "amento") << lanc << Encoding::Utf8;
    QTest::addRow("utf-8, four bytes")  << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\U0001F600") << Encoding::Utf8;
    QTest::addRow("utf-8 mark")         << QByteArray("\xEF\xBB\xBF" "abc") << "abc" << Encoding::Utf8Bom;
    QTest::addRow("utf-8 mark alone")   << QByteArray("\xEF\xBB\xBF") << "" << Encoding::Utf8Bom;
    QTest::addRow("utf-16 le")          << bytesOf("\xFF\xFEL\0\xE7\0", 6) << QString::fromUtf8("Lç") << Encoding::Utf16LE;
    QTest::addRow("utf-16 be")          << bytesOf("\xFE\xFF\0L\0\xE7", 6) << QString::fromUtf8("Lç") << Encoding::Utf16BE;
    // C3 announces a two-byte character, but 28 is no continuation byte, so both bytes are read as
    // Windows-1252.
    QTest::addRow("broken utf-8")       << QByteArray("\xC3\x28") << QString::fromUtf8("Ã(") << Encoding::Windows1252;
    // C0 AF would be a two-byte form of "/", which UTF-8 forbids because one byte is enough.
    QTest::addRow("overlong utf-8")     << QByteArray("\xC0\xAF") << QString::fromUtf8("À¯") << Encoding::Windows1252;
    // These bytes would give U+D800, half of a surrogate pair, which is not valid in UTF-8.
    QTest::addRow("utf-8 surrogate")    << QByteArray("\xED\xA0\x80") << QString::fromUtf8("í\u00A0€") << Encoding::Windows1252;
    QTest::addRow("past U+10FFFF")      << QByteArray("\xF4\x90\x80\x80") << QString::fromUtf8("ô\u0090€€") << Encoding::Windows1252;
    // E2 starts a three-byte character and only two bytes are there, so a cut at the end also
    // rules out UTF-8.
    QTest::addRow("cut utf-8 at end")   << QByteArray("a\xE2\x82") << QString::fromUtf8("aâ‚") << Encoding::Windows1252;
    // C3 A7 is a valid character, but the lone E7 after it is not. One bad sequence makes the
    // whole text Windows-1252.
    QTest::addRow("1252 that looks like utf-8 once") << QByteArray("\xC3\xA7\xE7") << QString::fromUtf8("Ã§ç")
                                                     << Encoding::Windows1252;
}

void tst_TextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);
    // Starts with a value that only the utf-16 be row expects, so in the other rows a result that
    // was never set shows up.
    Encoding detected = Encoding::Utf16BE;
    QCOMPARE(TextFile::decode(bytes, &detected), text);
    QCOMPARE(detected, encoding);
}

void tst_TextFile::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("1252 accents and euro") << QString::fromUtf8("Ação €") << Encoding::Windows1252
                                           << QByteArray("A\xE7\xE3o \x80");
    QTest::addRow("1252 quotes and dash")  << QString::fromUtf8("“x” – ™") << Encoding::Windows1252
                                           << QByteArray("\x93x\x94 \x96 \x99");
    QTest::addRow("1252 lacks the char")   << QString::fromUtf8("日本") << Encoding::Windows1252 << QByteArray("??");
    // The emoji takes two UTF-16 units in a QString but is one character, so it must give one
    // question mark and not two.
    QTest::addRow("1252, one ? per char")  << QString::fromUtf8("a\U0001F600b") << Encoding::Windows1252 << QByteArray("a?b");
    QTest::addRow("1252 lone surrogate")   << QString(QChar(0xD800)) << Encoding::Windows1252 << QByteArray("?");
    // Byte 0x80 is the euro sign in Windows-1252, so U+0080 has no byte left and is replaced.
    QTest::addRow("1252 C1 without a byte") << QString(QChar(0x80)) << Encoding::Windows1252 << QByteArray("?");
    QTest::addRow("utf-8")                 << QString::fromUtf8("ç") << Encoding::Utf8 << QByteArray("\xC3\xA7");
    QTest::addRow("utf-8 with mark")       << QString::fromUtf8("ç") << Encoding::Utf8Bom << QByteArray("\xEF\xBB\xBF\xC3\xA7");
    QTest::addRow("utf-16 le")             << "A" << Encoding::Utf16LE << bytesOf("\xFF\xFE" "A\0", 4);
    QTest::addRow("utf-16 be")             << "A" << Encoding::Utf16BE << bytesOf("\xFE\xFF\0A", 4);
}

void tst_TextFile::encode()
{
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextFile::encode(text, encoding), bytes);
}

// Covers the unassigned bytes as well: each byte must give exactly one character that leads back
// to it, or Windows-1252 data would change when read and saved.
void tst_TextFile::everyWindows1252ByteRoundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = TextFile::fromWindows1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(TextFile::toWindows1252(text), all);
}

void tst_TextFile::fileRoundTrip_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addRow("windows-1252") << Encoding::Windows1252;
    QTest::addRow("utf-8")        << Encoding::Utf8;
    QTest::addRow("utf-8 mark")   << Encoding::Utf8Bom;
    QTest::addRow("utf-16 le")    << Encoding::Utf16LE;
    QTest::addRow("utf-16 be")    << Encoding::Utf16BE;
}

void tst_TextFile::fileRoundTrip()
{
    QFETCH(Encoding, encoding);
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.txt"));
    // The accent and the euro sign let detection tell UTF-8 without a mark from Windows-1252,
    // since pure ASCII would be reported as Windows-1252. The empty line checks that blank lines
    // survive.
    const QStringList lines = {QString::fromUtf8("Lançamento € 1.234,56"), QString(), QStringLiteral("fim")};
    TextFile::writeLines(path, lines, encoding);
    Encoding detected = Encoding::Windows1252;
    QCOMPARE(TextFile::readLines(path, &detected), lines);
    QCOMPARE(detected, encoding);
}

// A break ends a line and does not start another, so "a\r\n" is one line and "\n" is one empty
// line, while empty text has none. CR LF counts as one break: "a\r\r\nb" is a lone CR followed by
// CR LF, with an empty line between them.
void tst_TextFile::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addRow("mixed breaks")     << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
    QTest::addRow("final break")      << "a\r\n" << QStringList{"a"};
    QTest::addRow("empty last line")  << "a\n\n" << QStringList{"a", ""};
    QTest::addRow("CR CR LF")         << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::addRow("only a break")     << "\n" << QStringList{""};
    QTest::addRow("empty")            << "" << QStringList{};
    QTest::addRow("no break")         << "abc" << QStringList{"abc"};
}

void tst_TextFile::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TextFile::splitLines(text), lines);
}

// Reads the raw bytes, without the Text flag that could translate line ends. It also shows that
// the last line gets a break and that leaving out the encoding writes Windows-1252.
void tst_TextFile::writeLinesEndsEachLineWithCrLf()
{
    const QString path = m_dir.filePath(QStringLiteral("crlf.csv"));
    TextFile::writeLines(path, {QString::fromUtf8("Descrição;Valor"), QStringLiteral("x;1,00")});
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Descri\xE7\xE3o;Valor\r\nx;1,00\r\n"));
}

void tst_TextFile::failuresRaiseWithThePath()
{
    const QString missing = m_dir.filePath(QStringLiteral("nao-existe.txt"));
    // Uses try and catch here because the message is examined too: it must begin with the
    // Portuguese text and contain the path.
    try {
        TextFile::read(missing);
        QFAIL("reading a missing file did not raise");
    } catch (const TextFile::Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível abrir o arquivo")), qPrintable(e.message()));
        QVERIFY(e.message().contains(missing));
    }
    const QString inMissingFolder = m_dir.filePath(QStringLiteral("sem-pasta/arquivo.txt"));
    QVERIFY_THROWS_EXCEPTION(TextFile::Error, TextFile::write(inMissingFolder, u"x"));
    // Writing must not create the missing folder or leave a file behind.
    QVERIFY(!QFile::exists(inMissingFolder));
}

QTEST_GUILESS_MAIN(tst_TextFile)
#include "tst_TextFile.moc"
