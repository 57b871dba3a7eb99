#pragma once
// The money type's own rounding for interest and compounded percentages: a quotient of
// integers counted in 1/10,000 units, to the nearest unit with halves to even.

#include "data/Money.h"

// Division by zero raises std::domain_error; a result beyond the range std::overflow_error.
Money round4(__int128 aNumerador, __int128 aDenominador);
// aValor x aPercentual / 100, rounded as above (never rounding aValor / 100 first).
inline Money PercentualDe(Money aValor, Money aPercentual)
{
    return round4(__int128(aValor.raw()) * aPercentual.raw(), __int128(Money::Scale) * 100);
}
