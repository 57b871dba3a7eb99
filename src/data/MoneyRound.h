#pragma once
// The money type's own rounding for interest and compounded percentages: a quotient of
// integers counted in 1/10,000 units, to the nearest unit with halves to even. Also the
// division of an amount into installments of whole cents.

#include "data/Money.h"

#include <QList>

// Division by zero raises std::domain_error; a result beyond the range std::overflow_error.
Money round4(__int128 aNumerador, __int128 aDenominador);
// aValor x aPercentual / 100, rounded as above (never rounding aValor / 100 first).
inline Money PercentualDe(Money aValor, Money aPercentual)
{
    return round4(__int128(aValor.raw()) * aPercentual.raw(), __int128(Money::Scale) * 100);
}

// aTotal (taken to the cent first, halves away from zero) in n installments of whole cents
// that add up to it: total / n truncated to the cent on each, the remainder on the last
// (100,00 in 3: 33,33 + 33,33 + 33,34). A negative total gives the same shares negated.
// n below 1 gives an empty list.
QList<Money> DividirEmParcelas(Money aTotal, int n);

// Split lines divided into n installments, each line by DividirEmParcelas: the result holds
// one list per installment with that installment's share of every line, in the lines' order
// (lines of 60,00 and 40,00 in 3: {20,00; 13,33}, {20,00; 13,33}, {20,00; 13,34}).
QList<QList<Money>> DividirLinhasEmParcelas(const QList<Money> &aLinhas, int n);
