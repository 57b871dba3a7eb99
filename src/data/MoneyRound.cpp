#include "data/MoneyRound.h"

#include <limits>
#include <stdexcept>

Money round4(__int128 aNumerador, __int128 aDenominador)
{
    if (aDenominador == 0)
        throw std::domain_error("Money: divisão por zero");
    if (aDenominador < 0) {
        aNumerador = -aNumerador;
        aDenominador = -aDenominador;
    }
    __int128 q = aNumerador / aDenominador;
    const __int128 r = aNumerador % aDenominador;
    const __int128 dobro = 2 * (r < 0 ? -r : r);
    if (dobro > aDenominador || (dobro == aDenominador && q % 2 != 0))
        q += aNumerador < 0 ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw std::overflow_error("Money: valor fora do limite");
    return Money::fromRaw(qint64(q));
}
