/*
 * Checks the reversible text coding of EncodeText6 and DecodeText6 and the digest of MD5Hex. Round
 * trips show that decoding undoes encoding, while fixed pairs of text and code pin the stored
 * format, which a round trip alone would not notice changing. Other cases cover the alphabet
 * itself and the exception for characters outside it.
 */
#include "app/znEncryption.h"

#include <QTest>

class tst_znEncryption : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void knownCoding_data();
    void knownCoding();
    void decodeRefusesForeignCharacters_data();
    void decodeRefusesForeignCharacters();
    void alphabetHasSixtyFourPrintableCharacters();
    void md5Hex_data();
    void md5Hex();
};

// Builds the text character by character so that code 0 is kept inside it instead of ending it.
static QString allCodes()
{
    QString s;
    for (int c = 0; c < 256; ++c)
        s.append(QChar(char16_t(c)));
    return s;
}

// Lengths 1, 2 and 3 leave 2, 4 and 0 bits over after grouping by six, which covers every kind of
// ending. Rows stay within codes 0 to 255, because higher ones become "?" and would not come back.
void tst_znEncryption::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("vazio") << QString();
    QTest::addRow("um caractere") << QStringLiteral("x");
    QTest::addRow("dois caracteres") << QStringLiteral("xy");
    QTest::addRow("tres caracteres") << QStringLiteral("xyz");
    QTest::addRow("acentos") << QStringLiteral("Ação é só pão; ÇÃÕÉÍÚ àèìòù ñ ü");
    QTest::addRow("todo o alfabeto") << Text6Alphabet;
    QTest::addRow("todos os codigos 0 a 255") << allCodes();
    QTest::addRow("longo") << QString(QStringLiteral("s3nh@ Longa çá ")).repeated(400);
    QTest::addRow("senha tipica") << QStringLiteral("Minh@Senh4!");
}

void tst_znEncryption::roundTrip()
{
    QFETCH(QString, text);
    const QString coded = EncodeText6(text);
    // Each character gives 8 bits and each coded one carries 6, rounded up: 1 character gives (8 +
    // 5) / 6 = 2, 3 give 29 / 6 = 4, and empty text gives 0.
    QCOMPARE(coded.size(), (text.size() * 8 + 5) / 6);
    for (QChar ch : coded)
        QVERIFY2(Text6Alphabet.contains(ch), qPrintable(QString(ch)));
    QCOMPARE(DecodeText6(coded), text);
}

// Pins the format: passwords already in data files must keep decoding.
void tst_znEncryption::knownCoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("coded");
    QTest::addRow("abc") << QStringLiteral("abc") << QStringLiteral("gVFE");
    // The 8 bits of "a" fill one coded character and 2 bits of a second, whose other 4 bits are
    // zero.
    QTest::addRow("um caractere, resto com zeros") << QStringLiteral("a") << QStringLiteral("gK");
    QTest::addRow("codigo 0") << QString(QChar(u'\0')) << QStringLiteral("jj");
    QTest::addRow("codigo 255") << QString(QChar(char16_t(255))) << QStringLiteral("2M");
    // The expected code comes from the encoder itself, so this row checks only the replacement by
    // "?".
    QTest::addRow("acima de 255 vale ?") << QStringLiteral("€") << EncodeText6(QStringLiteral("?"));
}

void tst_znEncryption::knownCoding()
{
    QFETCH(QString, text);
    QFETCH(QString, coded);
    QCOMPARE(EncodeText6(text), coded);
}

// One foreign character anywhere must raise EDecodeText6 and not be skipped. That includes "=", as
// the coding uses no padding sign.
void tst_znEncryption::decodeRefusesForeignCharacters_data()
{
    QTest::addColumn<QString>("coded");
    QTest::addRow("espaco") << QStringLiteral("gV FE");
    QTest::addRow("sinal de igual no fim") << QStringLiteral("gVFE=");
    QTest::addRow("letra acentuada") << QStringLiteral("éVFE");
    QTest::addRow("fora do latin-1") << QStringLiteral("gV€E");
}

void tst_znEncryption::decodeRefusesForeignCharacters()
{
    QFETCH(QString, coded);
    QVERIFY_THROWS_EXCEPTION(EDecodeText6, DecodeText6(coded));
    // A single alphabet character carries only 6 bits: no character, no error.
    QCOMPARE(DecodeText6(Text6Alphabet.left(1)), QString());
}

void tst_znEncryption::alphabetHasSixtyFourPrintableCharacters()
{
    QCOMPARE(Text6Alphabet.size(), 64);
    for (int i = 0; i < 64; ++i) {
        QVERIFY(Text6Alphabet.at(i).unicode() > 32 && Text6Alphabet.at(i).unicode() < 127);
        // indexOf finds the first occurrence, so a repeated character would return a smaller index
        // than i; decoding needs each one to be unique.
        QCOMPARE(Text6Alphabet.indexOf(Text6Alphabet.at(i)), i);
    }
}

void tst_znEncryption::md5Hex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::addRow("vazio") << QString() << QStringLiteral("D41D8CD98F00B204E9800998ECF8427E");
    QTest::addRow("abc") << QStringLiteral("abc") << QStringLiteral("900150983CD24FB0D6963F7D28E17F72");
    QTest::addRow("message digest") << QStringLiteral("message digest")
                                    << QStringLiteral("F96B697D7CB7938D525A2F31AAF161D0");
    QTest::addRow("frase") << QStringLiteral("The quick brown fox jumps over the lazy dog")
                           << QStringLiteral("9E107D9D372BB6826BD81D3542A419D6");
    // Unlike EncodeText6, which keeps accented letters, the digest treats "á" as "?".
    QTest::addRow("acento conta como ?") << QStringLiteral("senhá") << MD5Hex(QStringLiteral("senh?"));
}

void tst_znEncryption::md5Hex()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(MD5Hex(text), digest);
    // Letter case must change the digest; the second condition excuses text without letters, such
    // as the empty row.
    QVERIFY(MD5Hex(text.toUpper()) != MD5Hex(text.toLower()) || text.toUpper() == text.toLower());
}

QTEST_GUILESS_MAIN(tst_znEncryption)
#include "tst_znEncryption.moc"
