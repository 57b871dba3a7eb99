/*
 * Formats, cleans and checks CPF and CNPJ numbers, reshapes text and turns variants into numbers.
 * The validators strip the punctuation themselves and share checkDigit, differing in their weights
 * and in the characters they accept. The two variant readers sort a value by its type with
 * isIntegral and isFloating, give a null its own default, and send whatever they cannot convert to
 * notANumber, which throws. No state is kept between calls.
 */
#include "base/kxFuncAuxUtils.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// QChar::isDigit would also accept digits of other scripts, whose code minus "0" is not their
// value in the sums below.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// One digit repeated over the whole text: its check digits match, but it is no document.
bool isRepeatedDigit(const QString &s)
{
    // The text must not be empty, because front() is read; the validators test the length first in
    // the same condition.
    for (QChar c : s)
        if (c != s.front())
            return false;
    return isAsciiDigit(s.front());
}

// Check digit of the weighted sum: 0 when the remainder is 0 or 1, otherwise 11 - remainder.
int checkDigit(int sum)
{
    // A sum of 162 leaves 8, so the digit is 3; remainders 0 and 1 would give 11 and 10, which do
    // not fit in one digit.
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// A CNPJ character's value: its code minus 48 ("0".."9" are 0..9, "A".."Z" 17..42).
int cnpjValue(QChar c) { return c.unicode() - 48; }

// Being noreturn, it lets callers go on without a return or an else after it.
[[noreturn]] void notANumber(const QVariant &v, const char *what)
{
    throw std::invalid_argument(QStringLiteral("Não foi possível converter o valor \"%1\" em %2.")
                                    .arg(v.toString(), QString::fromUtf8(what))
                                    .toStdString());
}

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

} // namespace

QString FormatarCPF(const QString &aCPF)
{
    // The length is not checked, and mid past the end gives nothing: "123" becomes "123..-".
    if (aCPF.contains(u'.'))
        return aCPF;
    return aCPF.mid(0, 3) + u'.' + aCPF.mid(3, 3) + u'.' + aCPF.mid(6, 3) + u'-' + aCPF.mid(9, 2);
}

QString FormatarCNPJ(const QString &aCNPJ)
{
    if (aCNPJ.contains(u'.'))
        return aCNPJ;
    return aCNPJ.mid(0, 2) + u'.' + aCNPJ.mid(2, 3) + u'.' + aCNPJ.mid(5, 3) + u'/' + aCNPJ.mid(8, 4) + u'-'
         + aCNPJ.mid(12, 2);
}

void RemoverPontuacao(QString &aText)
{
    aText.remove(u'.');
    aText.remove(u'/');
    aText.remove(u'-');
}

QString LimparDocumento(const QString &aText)
{
    QString s = aText;
    RemoverPontuacao(s);
    s.remove(u'\\');
    return s;
}

bool LimparCPF(const QString &aText, QString &aCPF)
{
    // aCPF is filled even when the result is false. Only the length is tested, so letters pass;
    // ValidarCPF is the real check.
    aCPF = aText;
    aCPF.remove(u'.');
    aCPF.remove(u'-');
    return aCPF.size() == 11;
}

bool ValidarCPF(const QString &aCPF)
{
    QString s = aCPF;
    RemoverPontuacao(s);
    if (s.size() != 11 || isRepeatedDigit(s))
        return false;
    for (QChar c : s)
        if (!isAsciiDigit(c))
            return false;
    // The first pass checks the tenth digit with weights 10 down to 2, the second the eleventh
    // with 11 down to 2, taking in the digit just checked. For 111.444.777-35 the sums are 162 and
    // 204, giving 3 and 5.
    for (int n = 9; n <= 10; ++n) {
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += (s[i].unicode() - u'0') * (n + 1 - i);
        if (checkDigit(sum) != s[n].unicode() - u'0')
            return false;
    }
    return true;
}

bool ValidarCNPJ(const QString &aCNPJ)
{
    QString s = aCNPJ;
    RemoverPontuacao(s);
    if (s.size() != 14 || isRepeatedDigit(s))
        return false;
    for (int i = 0; i < 14; ++i) {
        const QChar c = s[i];
        // Letters may stand only in the first twelve places, since the last two are check digits,
        // and lower-case ones are refused.
        const bool letter = i < 12 && c >= u'A' && c <= u'Z';
        if (!isAsciiDigit(c) && !letter)
            return false;
    }
    for (int n = 12; n <= 13; ++n) {
        int sum = 0;
        int weight = 2;
        // Weights run 2 to 9 from the right and start again at 2, so the first pass reads
        // 5,4,3,2,9,8,7,6,5,4,3,2 from the left.
        for (int i = n - 1; i >= 0; --i) {
            sum += cnpjValue(s[i]) * weight;
            weight = weight == 9 ? 2 : weight + 1;
        }
        if (checkDigit(sum) != s[n].unicode() - u'0')
            return false;
    }
    return true;
}

QString RemoverAcentos(const QString &aText)
{
    // The two strings are matched by position, so an added character needs its replacement at the
    // same index. Both slashes become "-".
    static const QString from = QStringLiteral(u"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ/\\");
    static const QString to = QStringLiteral(u"aaeouaoaeioucuAAEOUAOAEIOUCU--");
    QString s = aText;
    for (QChar &c : s) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to[i];
    }
    return s;
}

QString IfThenStr(bool aCondition, const QString &aTrue, const QString &aFalse)
{
    return aCondition ? aTrue : aFalse;
}

void SepararTexto(QChar aDelimiter, const QString &aText, QStringList &aList)
{
    aList.clear();
    const qsizetype n = aText.size();
    qsizetype i = 0;
    // With ";" as the delimiter, the text "a;b";c; gives three parts: a;b, then c, then an empty
    // one. An empty text gives an empty list.
    while (i < n) {
        QString part;
        if (aText[i] == u'"') {
            ++i;
            while (i < n) {
                if (aText[i] == u'"') {
                    if (i + 1 < n && aText[i + 1] == u'"') {
                        part += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += aText[i++];
            }
        }
        // Plain part, or whatever follows a closing quote, up to the delimiter.
        while (i < n && aText[i] != aDelimiter)
            part += aText[i++];
        aList.append(part);
        if (i < n) {
            ++i;  // the delimiter
            if (i == n)
                aList.append(QString());
        }
    }
}

QString EspacosAEsquerda(int aCount, const QString &aText)
{
    return QString(qMax(0, aCount), u' ') + aText;
}

QString PrimeirasMaiusculas(const QString &aText)
{
    // Trim as the original did: every character up to the blank counts.
    qsizetype b = 0;
    qsizetype e = aText.size();
    while (b < e && aText[b] <= u' ')
        ++b;
    while (e > b && aText[e - 1] <= u' ')
        --e;
    if (b == e)
        return QString();
    // Split at single blanks without quote handling, so quotes in a name survive.
    QStringList parts = aText.mid(b, e - b).split(u' ');
    // Runs of blanks give empty parts, which join puts back as blanks. Letters outside A-Z keep
    // their case.
    for (QString &part : parts) {
        for (QChar &c : part)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        if (!part.isEmpty() && part[0] >= u'a' && part[0] <= u'z')
            part[0] = QChar(part[0].unicode() - 32);
    }
    return parts.join(u' ');
}

int VarToIntDef(const QVariant &aValue)
{
    if (isNull(aValue))
        return -1;
    qint64 v = 0;
    if (isIntegral(aValue)) {
        bool ok = false;
        v = aValue.toLongLong(&ok);
        if (!ok)  // an unsigned value past the signed range
            notANumber(aValue, "número inteiro");
    } else if (isFloating(aValue)) {
        const double d = aValue.toDouble();
        // The bound comes before llround, whose result is unspecified for values that do not fit.
        // It is wider than int on purpose of the range test at the end, which refuses 3000000000.
        if (!std::isfinite(d) || std::fabs(d) > 4e9)
            notANumber(aValue, "número inteiro");
        // Fractions are rounded, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        v = std::llround(d);
    } else if (aValue.typeId() == QMetaType::QString || aValue.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        v = aValue.toString().trimmed().toLongLong(&ok);
        if (!ok)
            notANumber(aValue, "número inteiro");
    } else {
        notANumber(aValue, "número inteiro");
    }
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        notANumber(aValue, "número inteiro");
    return int(v);
}

Money VarToCurrencyDef(const QVariant &aValue)
{
    if (isNull(aValue))
        return Money();
    try {
        if (isIntegral(aValue)) {
            bool ok = false;
            const qint64 v = aValue.toLongLong(&ok);
            // An unsigned value too big for qint64 falls through to the error at the end.
            if (ok)
                return Money::fromInt(v);
        } else if (isFloating(aValue)) {
            return Money::fromDouble(aValue.toDouble());
        } else if (aValue.typeId() == QMetaType::QString || aValue.typeId() == QMetaType::QByteArray) {
            if (const auto m = Money::fromText(aValue.toString()))
                return *m;
        }
    } catch (const std::exception &) {
        // Out of range or not finite: reported below like any other non-number.
    }
    // Outside the try block, so that its own exception is not swallowed by the catch above.
    notANumber(aValue, "valor monetário");
}
