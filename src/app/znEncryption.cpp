/*
 * Recodes text as digits of 6 bits and back, and makes MD5 digests. Both coding directions keep
 * the pending bits in a and their count in n, and share Text6Alphabet, so changing its order makes
 * text coded earlier unreadable.
 */
#include "app/znEncryption.h"

#include <QCryptographicHash>

#include <algorithm>
#include <iterator>

const QString Text6Alphabet = QStringLiteral("jDmLB7qcwFtHCPhkKvT0IlV_gQauNxy1r5-EYdifzsSZ9RJeMWp3oUObAX684Gn2");

namespace {

const char *const kDecodeError = "O texto codificado contém um caractere inválido.";

// Position of each Latin-1 code in the alphabet, -1 when absent.
struct DigitTable
{
    int pos[256];
    DigitTable()
    {
        std::fill(std::begin(pos), std::end(pos), -1);
        for (int v = 0; v < Text6Alphabet.size(); ++v)
            pos[Text6Alphabet.at(v).unicode()] = v;
    }
};

} // namespace

EDecodeText6::EDecodeText6() : std::runtime_error(kDecodeError) {}

QString EDecodeText6::message() const
{
    return QString::fromUtf8(kDecodeError);
}

// Bits go out highest first, and a rest is filled up with zero bits on the right: "A", code 65,
// gives the digits 16 and 16.
QString EncodeText6(const QString &aText)
{
    QString result;
    result.reserve((aText.size() * 8 + 5) / 6);
    unsigned a = 0;
    int n = 0;
    for (QChar ch : aText) {
        const unsigned code = ch.unicode() > 255 ? unsigned('?') : ch.unicode();
        n += 8;
        a = (a << 8) | code;
        while (n > 5) {
            n -= 6;
            result.append(Text6Alphabet.at(int(a >> n)));
            a &= (1u << n) - 1;
        }
    }
    if (n > 0)
        result.append(Text6Alphabet.at(int(a << (6 - n))));
    return result;
}

// The digits 16 and 16 make 12 bits, of which the first 8 give 65 again; the last 4 are dropped as
// filling. An empty text gives an empty one.
QString DecodeText6(const QString &aText)
{
    static const DigitTable table;
    QString result;
    result.reserve(aText.size() * 6 / 8);
    unsigned a = 0;
    int n = 0;
    for (QChar ch : aText) {
        // The test comes first because the table has only 256 places.
        const int v = ch.unicode() < 256 ? table.pos[ch.unicode()] : -1;
        if (v < 0)
            throw EDecodeText6();
        a = (a << 6) | unsigned(v);
        n += 6;
        if (n >= 8) {
            n -= 8;
            result.append(QChar(char16_t((a >> n) & 0xFF)));
            a &= (1u << n) - 1;
        }
    }
    return result;
}

QString MD5Hex(const QString &aText)
{
    QByteArray bytes;
    bytes.reserve(aText.size());
    for (QChar ch : aText)
        bytes.append(ch.unicode() < 128 ? char(ch.unicode()) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}
