#pragma once
// The calculator of the global search: a small arithmetic evaluator over typed text. It
// reads numbers with "." as the decimal point, + - * / ^ (right-associative, above the
// signs), parentheses and the functions sqr(), sqrt() and round() (halves away from zero).
// Nothing else is accepted: no names, no script, no side effects.

#include <QString>
#include <optional>

// The value of the expression; nullopt when the text is not one (a syntax error). An
// undefined or infinite value (0/0, 1/0, sqrt(-1)) comes back as NaN.
std::optional<double> AvaliarExpressao(const QString &aExpr);

// The value written "%.10g" with "," as the decimal mark, "NAN" for an undefined or infinite
// value; nullopt when the text is no expression.
std::optional<QString> ParseExpr(const QString &aExpr);
