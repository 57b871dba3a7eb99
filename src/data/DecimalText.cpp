/*
 * Turns doubles and Brazilian number text into one exact decimal form, a digit string with a power
 * of ten, and rounds that form on its characters, so no binary arithmetic can shift a half. A
 * value enters through fromDouble or parseBrazilian, roundedScaled yields whole digits at the
 * wanted scale, and groupThousands adds the points. Nothing is shared between calls.
 */
#include "data/DecimalText.h"

#include <QList>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace DecimalText {

Decimal fromDouble(double value)
{
    if (!std::isfinite(value))
        throw std::domain_error("DecimalText::fromDouble: value is not finite");
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    // Shortest round-trip form in scientific notation: "d.ddde[+-]xx".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    int exponent = std::atoi(text.c_str() + e + 1);
    const auto dot = mantissa.find('.');
    if (dot != std::string::npos) {
        // Dropping the point moves every fraction digit into the whole number: 1234.5 prints as
        // 1.2345e+03, so digits become 12345 and the exponent 3 - 4 = -1.
        exponent -= int(mantissa.size() - dot - 1);
        mantissa.erase(dot, 1);
    }
    // Trailing zeros belong in the exponent, so digits stays minimal.
    while (mantissa.size() > 1 && mantissa.back() == '0') {
        mantissa.pop_back();
        ++exponent;
    }
    d.digits = mantissa;
    d.exponent = exponent;
    return d;
}

std::string roundedScaled(const Decimal &d, int decimals)
{
    if (d.digits == "0")
        return "0";
    // For 1.005 at 2 decimals, digits 1005 and exponent -3 give k = -1 and keep = 3: "100" is
    // kept, the next digit 5 rounds up, and the result is "101".
    const long k = long(d.exponent) + decimals;
    if (k >= 0)
        return d.digits + std::string(size_t(k), '0');
    const long keep = long(d.digits.size()) + k;  // digits left of the rounding point
    if (keep < 0)
        return "0";
    // With keep 0 nothing is kept and the first digit alone decides: 0.5 at 0 decimals becomes
    // "1", 0.4 becomes "0".
    std::string kept = d.digits.substr(0, size_t(keep));
    if (d.digits[size_t(keep)] >= '5') {
        // Carry through the kept digits; halves go away from zero.
        long i = long(kept.size()) - 1;
        while (i >= 0 && kept[size_t(i)] == '9')
            kept[size_t(i--)] = '0';
        // Every kept digit was 9, so the number grows by one: 9.99 at 1 decimal goes from "99" to
        // "100".
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[size_t(i)];
    }
    const auto first = kept.find_first_not_of('0');
    return first == std::string::npos ? "0" : kept.substr(first);
}

namespace {

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool validIntegerPart(QStringView s)
{
    if (!s.contains(u'.'))
        return allDigits(s);
    const auto groups = s.split(u'.');
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Only the first group may be shorter than three digits: "1.234" passes, "12.34" and
        // ".123" do not.
        const auto &g = groups[i];
        if (g.isEmpty() || g.size() > 3 || (i > 0 && g.size() != 3) || !allDigits(g))
            return false;
    }
    return true;
}

} // namespace

std::optional<Decimal> parseBrazilian(QStringView text)
{
    const qsizetype comma = text.indexOf(u',');
    const QStringView intPart = comma < 0 ? text : text.left(comma);
    const QStringView fracPart = comma < 0 ? QStringView() : text.mid(comma + 1);
    // A lone comma or empty text fails here; a second comma lands in fracPart and fails allDigits.
    if ((intPart.isEmpty() && fracPart.isEmpty()) || !validIntegerPart(intPart) || !allDigits(fracPart))
        return std::nullopt;
    Decimal d;
    std::string digits;
    digits.reserve(size_t(intPart.size() + fracPart.size()));
    for (QChar c : intPart)
        if (c != u'.')
            digits += char(c.unicode());
    for (QChar c : fracPart)
        digits += char(c.unicode());
    const auto first = digits.find_first_not_of('0');
    d.digits = first == std::string::npos ? "0" : digits.substr(first);
    // Leading zeros don't affect the exponent: "0,05" gives digits "5" and exponent -2.
    d.exponent = d.digits == "0" ? 0 : -int(fracPart.size());
    return d;
}

std::string groupThousands(const std::string &digits)
{
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return out;
}

} // namespace DecimalText
