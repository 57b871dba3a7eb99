#pragma once
// Exact decimal rounding of doubles, shared by Money and BrFormat. A double is taken as its
// shortest round-trip decimal (what a person typed or a database stored: 1.005, not
// 1.00499999999999989...), so halves round the way a person expects.

#include <QStringView>
#include <optional>
#include <string>

namespace DecimalText {

// |value| = digits x 10^exponent; digits has no leading zeros ("0" for zero).
struct Decimal
{
    bool negative = false;
    std::string digits = "0";
    int exponent = 0;
};

// The shortest decimal that reads back as value; value must be finite.
Decimal fromDouble(double value);

// The digits of |d| x 10^decimals rounded to a whole number, halves away from zero
// ("0" when that is zero). decimals may be negative.
std::string roundedScaled(const Decimal &d, int decimals);

// An unsigned number in Brazilian form: "1.234,56", "1234,5", ",5", "12,". Thousands
// points, when present, must group by three. nullopt for anything else.
std::optional<Decimal> parseBrazilian(QStringView text);

// Inserts "." every three digits from the right: "1234567" -> "1.234.567".
std::string groupThousands(const std::string &digits);

} // namespace DecimalText
