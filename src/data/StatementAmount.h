#pragma once
// Amounts as bank statement files write them, read into Money.

#include "data/Money.h"

#include <QStringView>
#include <optional>

namespace StatementAmount {

// With both "." and "," the last one is the decimal mark; one mark repeated separates
// thousands (groups of three); a mark that stands once is read as this says.
enum class LoneMark {
    Decimal,  // OFX, OFC: "1250.75" and "1250,75" alike
    Comma,    // text, CSV: "," is decimal; "." separates thousands when exactly three digits follow
    Point,    // QIF: "." is decimal; "," separates thousands when exactly three digits follow
};

// Blanks and "R$" are dropped; one sign marker: "-" or "+" before or after the number,
// parentheses or a final "D" (negative), a final "C" (positive). Rounded to the nearest
// 1/10,000. nullopt when not an amount or out of range.
std::optional<Money> parse(QStringView text, LoneMark lone);

} // namespace StatementAmount
