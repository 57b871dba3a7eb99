/*
 * Does the arithmetic and text conversion of amounts held as integers of 1/10,000. Products and
 * scaled dividends are formed in 128 bits, rounded once by divRound and brought back by toInt64.
 * Text, and doubles near a half, go another way: DecimalText gives a decimal, roundedScaled turns
 * it into whole digits, and digitsToRaw makes the raw amount. The routes fail differently:
 * arithmetic and fromDouble throw, while the two text parsers return nullopt.
 */
#include "data/Money.h"

#include "data/DecimalText.h"
#include "data/StatementAmount.h"

#include <cmath>
#include <limits>

namespace {

using Int128 = __int128;

// The range check of the 128-bit results; a bare cast would silently drop the high bits.
qint64 toInt64(Int128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        throw std::overflow_error("Money: valor fora do limite");
    return qint64(v);
}

// n / d rounded to the nearest whole number, halves away from zero.
Int128 divRound(Int128 n, Int128 d)
{
    // Division truncates toward zero and the remainder follows the dividend's sign: -7 / 2 gives q
    // = -3, r = -1, and since 2 * 1 >= 2, q moves on to -4. The direction comes from the operands
    // because q itself may be 0.
    Int128 q = n / d;
    const Int128 r = n % d;
    const Int128 absR = r < 0 ? -r : r;
    const Int128 absD = d < 0 ? -d : d;
    if (2 * absR >= absD)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

// Whole-number digits (as DecimalText gives them) to a raw amount; nullopt beyond the range.
std::optional<qint64> digitsToRaw(const std::string &digits, bool negative)
{
    // 2^63 is the largest magnitude (reached only by a negative amount).
    const quint64 limit = negative ? quint64(1) << 63 : quint64(std::numeric_limits<qint64>::max());
    quint64 v = 0;
    for (char c : digits) {
        const quint64 digit = quint64(c - '0');
        // Tested before multiplying, so v cannot wrap. With the positive limit 9223372036854775807
        // and v = 922337203685477580, a digit 7 still fits and an 8 is refused.
        if (v > (limit - digit) / 10)
            return std::nullopt;
        v = v * 10 + digit;
    }
    if (!negative)
        return qint64(v);
    // 2^63 has no positive qint64 to negate, so it maps straight to the minimum.
    return v == (quint64(1) << 63) ? std::numeric_limits<qint64>::min() : -qint64(v);
}

constexpr Int128 pow10(int n)
{
    Int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw std::domain_error("Money: valor não numérico");
    // Fast path: well away from a half, binary and decimal rounding agree.
    const double x = value * double(Scale);
    // Below 1e12 neighbouring doubles are about 0.0001 apart, well inside the 0.001 margin, so the
    // error of the product cannot carry it over a half. 1.23456 gives 12345.6 and rounds here to
    // 12346; 1.00005 lands on 10000.5 and takes the decimal route.
    if (std::fabs(x) < 1e12) {
        const double frac = std::fabs(x - std::trunc(x));
        if (std::fabs(frac - 0.5) > 1e-3)
            return fromRaw(qint64(std::llround(x)));
    }
    const DecimalText::Decimal d = DecimalText::fromDouble(value);
    const auto raw = digitsToRaw(DecimalText::roundedScaled(d, 4), d.negative);
    if (!raw)
        throw std::overflow_error("Money: valor fora do limite");
    return fromRaw(*raw);
}

std::optional<Money> Money::fromText(const QString &text)
{
    QStringView s = QStringView(text).trimmed();
    bool negative = false;
    bool signSeen = false;
    if (s.startsWith(u'(') && s.endsWith(u')')) {
        negative = signSeen = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    // Runs before and after "R$", so "-R$ 5" and "R$ -5" both read as -5. signSeen is shared with
    // the parentheses, which makes "(-5)" and "-R$ -5" fail instead of cancelling out.
    auto takeSign = [&] {
        if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
            if (signSeen)
                return false;
            negative = s.front() == u'-';
            signSeen = true;
            s = s.mid(1).trimmed();
        }
        return true;
    };
    if (!takeSign())
        return std::nullopt;
    if (s.startsWith(u"R$")) {
        s = s.mid(2).trimmed();
        if (!takeSign())
            return std::nullopt;
    }

    auto d = DecimalText::parseBrazilian(s);
    if (!d)
        return std::nullopt;
    d->negative = negative;
    const auto raw = digitsToRaw(DecimalText::roundedScaled(*d, 4), negative);
    if (!raw)
        return std::nullopt;
    return fromRaw(*raw);
}

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

qsizetype countDigits(QStringView s)
{
    qsizetype n = 0;
    for (QChar c : s)
        n += isDigit(c) ? 1 : 0;
    return n;
}

// "1.234.567" with the given separator, or plain digits; empty is accepted (",5").
bool validGroups(QStringView s, QChar separator)
{
    if (!s.contains(separator))
        return countDigits(s) == s.size();
    // The first group may have one to three digits and later ones exactly three: "12.345" passes,
    // "1234.567" and "1.23" do not.
    qsizetype group = 0;
    for (QStringView g : s.tokenize(separator)) {
        if (countDigits(g) != g.size() || g.isEmpty() || g.size() > 3 || (group > 0 && g.size() != 3))
            return false;
        ++group;
    }
    return true;
}

} // namespace

// Statement amounts live here for digitsToRaw, the one range check of amounts read as text.
std::optional<Money> StatementAmount::parse(QStringView text, LoneMark lone)
{
    // Spaces go before "R$" is looked for, so "R$ 1 234,50" becomes "1234,50".
    QString cleaned;
    cleaned.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            cleaned += c;
    cleaned.remove(QStringLiteral("R$"), Qt::CaseInsensitive);
    QStringView s(cleaned);

    bool negative = false;
    // Parentheses, a leading sign and a trailing sign or D/C letter are alternative notations.
    // Using two at once, as in "-10D", is refused below.
    int markers = 0;
    if (s.size() >= 2 && s.front() == u'(' && s.back() == u')') {
        negative = true;
        ++markers;
        s = s.mid(1, s.size() - 2);
    }
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = negative || s.front() == u'-';
        ++markers;
        s = s.mid(1);
    }
    if (!s.isEmpty()) {
        const QChar last = s.back().toUpper();
        if (last == u'-' || last == u'+' || last == u'D' || last == u'C') {
            negative = negative || last == u'-' || last == u'D';
            ++markers;
            s.chop(1);
        }
    }
    if (markers > 1 || s.isEmpty())
        return std::nullopt;
    qsizetype points = 0;
    qsizetype commas = 0;
    for (QChar c : s) {
        if (c == u'.')
            ++points;
        else if (c == u',')
            ++commas;
        else if (!isDigit(c))
            return std::nullopt;
    }
    if (points + commas == s.size())
        return std::nullopt;

    // Which mark, if any, is the decimal one.
    QChar decimal;
    // With both marks present the later one is the decimal mark and may occur once: "1.234,56" and
    // "1,234.56" are the same amount, "1.234,5,6" is refused.
    if (points > 0 && commas > 0) {
        decimal = s.lastIndexOf(u'.') > s.lastIndexOf(u',') ? u'.' : u',';
        if ((decimal == u'.' ? points : commas) != 1)
            return std::nullopt;
    } else if (points + commas == 1) {
        const QChar mark = points ? u'.' : u',';
        const qsizetype at = s.indexOf(mark);
        // A lone mark with three digits after it is ambiguous, and lone settles it. Under
        // LoneMark::Comma, "1.234" is left as thousands (1234), while "1.23" cannot be a group and
        // reads as 1.23.
        const bool threeAfter = s.size() - at - 1 == 3 && at > 0;
        if (lone == LoneMark::Decimal
            || (lone == LoneMark::Comma && (mark == u',' || !threeAfter))
            || (lone == LoneMark::Point && (mark == u'.' || !threeAfter)))
            decimal = mark;
    }
    const qsizetype at = decimal.isNull() ? -1 : s.indexOf(decimal);
    const QStringView intPart = at < 0 ? s : s.left(at);
    const QStringView fracPart = at < 0 ? QStringView() : s.mid(at + 1);
    const QChar thousands = decimal == u',' ? u'.' : u',';
    if (decimal.isNull()) {
        if (!validGroups(intPart, points ? u'.' : u','))
            return std::nullopt;
    } else if (!validGroups(intPart, thousands) || countDigits(fracPart) != fracPart.size()) {
        return std::nullopt;
    }

    DecimalText::Decimal d;
    std::string digits;
    digits.reserve(size_t(s.size()));
    for (QChar c : intPart)
        if (isDigit(c))
            digits += char(c.unicode());
    for (QChar c : fracPart)
        digits += char(c.unicode());
    // Leading zeros go, and the exponent still counts the fraction's length: "0,05" gives digits
    // "5" with exponent -2. Zero keeps a single digit.
    const auto first = digits.find_first_not_of('0');
    d.digits = first == std::string::npos ? "0" : digits.substr(first);
    d.exponent = d.digits == "0" ? 0 : -int(fracPart.size());
    d.negative = negative;
    // More whole digits than any amount holds: refused before building a long digit string.
    if (d.digits.size() > size_t(fracPart.size()) + 19)
        return std::nullopt;
    const auto raw = digitsToRaw(DecimalText::roundedScaled(d, 4), negative);
    if (!raw)
        return std::nullopt;
    return Money::fromRaw(*raw);
}

Money Money::rounded(int decimals) const
{
    // The step is the raw size of the last decimal kept. For 2 decimals it is 100: raw 12350 gives
    // 123.5, then 124, then 12400. The check follows the multiplication, because rounding up near
    // the limit can leave the range.
    const qint64 step = qint64(pow10(4 - qBound(0, decimals, 4)));
    return fromRaw(toInt64(divRound(m_raw, step) * step));
}

QString Money::toString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    // Unsigned magnitude: the most negative amount has no positive counterpart.
    const quint64 magnitude = m_raw < 0 ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    const quint64 step = quint64(pow10(4 - decimals));
    // Raw -12345678 at 2 decimals: magnitude 12345678, step 100, rounded 123457, printed as
    // "-1.234,57".
    const quint64 rounded = (magnitude + step / 2) / step;
    const quint64 unit = quint64(pow10(decimals));
    QString out;
    // An amount that rounds to zero gets no sign: -0,004 prints "0,00", so toDisplay does not show
    // it in parentheses either.
    if (m_raw < 0 && rounded != 0)
        out += u'-';
    out += QString::fromStdString(DecimalText::groupThousands(std::to_string(rounded / unit)));
    if (decimals > 0)
        out += u',' + QString::number(rounded % unit).rightJustified(decimals, u'0');
    return out;
}

QString Money::toCurrency() const
{
    const QString s = toString(2);
    return s.startsWith(u'-') ? QStringLiteral("-R$ ") + s.mid(1) : QStringLiteral("R$ ") + s;
}

QString Money::toDisplay() const
{
    const QString s = toString(2);
    return s.startsWith(u'-') ? u'(' + s.mid(1) + u')' : s;
}

Money Money::operator*(Money o) const
{
    // Both factors carry the scale, so one is divided out: 2,5 x 1,5 is 25000 * 15000 / 10000 =
    // 37500.
    return fromRaw(toInt64(divRound(Int128(m_raw) * o.m_raw, Scale)));
}

Money Money::operator/(Money o) const
{
    if (o.m_raw == 0)
        throw std::domain_error("Money: divisão por zero");
    // The dividend is scaled up first, or the quotient would lose its four decimals.
    return fromRaw(toInt64(divRound(Int128(m_raw) * Scale, o.m_raw)));
}

Money Money::operator/(qint64 n) const
{
    if (n == 0)
        throw std::domain_error("Money: divisão por zero");
    return fromRaw(toInt64(divRound(m_raw, n)));
}

Money Money::times(double factor) const
{
    const DecimalText::Decimal d = DecimalText::fromDouble(factor);  // NaN raises domain_error
    if (m_raw == 0 || d.digits == "0")
        return Money();
    // At most 17 significant digits: the mantissa fits, and so does raw x mantissa in 128 bits.
    Int128 product = Int128(m_raw) * Int128(std::stoll(d.digits));
    if (d.negative)
        product = -product;
    if (d.exponent >= 0) {
        // Stops once the product has left the 64-bit range: toInt64 then throws, and a huge
        // exponent cannot overflow the 128 bits on the way.
        for (int i = 0; i < d.exponent; ++i) {
            if (product > std::numeric_limits<qint64>::max() || product < std::numeric_limits<qint64>::min())
                break;
            product *= 10;
        }
        return fromRaw(toInt64(product));
    }
    // |product| < 10^37, so dividing by more than 10^37 always rounds to zero.
    if (-d.exponent > 37)
        return Money();
    // 100,00 x 5.4321, taken as 54321 with exponent -4: 1000000 * 54321 / 10^4 = 5432100, which is
    // 543,21.
    return fromRaw(toInt64(divRound(product, pow10(-d.exponent))));
}
