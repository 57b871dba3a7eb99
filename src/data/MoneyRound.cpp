/*
 * Rounds integer quotients to even and splits amounts into installments. The splitting works in
 * whole cents and lets the last share absorb what division leaves over, so no rounding of shares
 * is needed.
 */
#include "data/MoneyRound.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

Money round4(__int128 aNumerador, __int128 aDenominador)
{
    if (aDenominador == 0)
        throw std::domain_error("Money: divisão por zero");
    // A positive denominator leaves the sign to the numerator, which the step below relies on when
    // q is 0: -3 / 4 must go to -1.
    if (aDenominador < 0) {
        aNumerador = -aNumerador;
        aDenominador = -aDenominador;
    }
    __int128 q = aNumerador / aDenominador;
    const __int128 r = aNumerador % aDenominador;
    const __int128 dobro = 2 * (r < 0 ? -r : r);
    // On an exact half only an odd q moves: 5 / 2 stays 2, 7 / 2 goes from 3 to 4.
    if (dobro > aDenominador || (dobro == aDenominador && q % 2 != 0))
        q += aNumerador < 0 ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw std::overflow_error("Money: valor fora do limite");
    return Money::fromRaw(qint64(q));
}

QList<Money> DividirEmParcelas(Money aTotal, int n)
{
    QList<Money> out;
    if (n < 1)
        return out;
    const qint64 centavos = aTotal.rounded(2).raw() / (Money::Scale / 100);
    // Integer division truncates toward zero, so a negative total mirrors a positive one.
    const qint64 cada = centavos / n;
    const Money parcela = Money::fromRaw(cada * (Money::Scale / 100));
    out.reserve(n);
    for (int i = 1; i < n; ++i)
        out << parcela;
    out << Money::fromRaw((centavos - cada * (n - 1)) * (Money::Scale / 100));
    return out;
}

QList<QList<Money>> DividirLinhasEmParcelas(const QList<Money> &aLinhas, int n)
{
    // For n below 1 there are no lists and the shares come back empty too, so the inner loop
    // indexes nothing.
    QList<QList<Money>> out(std::max(0, n));
    for (const Money &linha : aLinhas) {
        const QList<Money> partes = DividirEmParcelas(linha, n);
        for (int i = 0; i < partes.size(); ++i)
            out[i] << partes[i];
    }
    return out;
}
