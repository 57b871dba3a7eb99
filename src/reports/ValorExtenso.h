#pragma once
// An amount written out in Portuguese words for receipts: "um mil, quinhentos reais e
// setenta e cinco centavos". The amount is first rounded to whole centavos (halves to even,
// on its four-decimal value), so a fraction that rounds to 100 centavos carries into the
// reais; a negative amount is written as its absolute value. Exactly 0 gives "zero", an
// amount that rounds to no centavo the empty text, and 1,000 trillion or more
// "Erro: valor superior a 999 trilhões.".

#include "data/Money.h"

#include <QString>

QString ValorExtenso(double aValor);
QString ValorExtenso(Money aValor);
