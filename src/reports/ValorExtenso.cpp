/*
 * Turns an amount into Portuguese words for a receipt. Both overloads of ValorExtenso reduce it to
 * an unsigned count of ten-thousandths, centavosDe rounds that to centavos, and porExtenso builds
 * the text from groups of three digits. The word tables are indexed directly by digit or group, so
 * the size limit has to be checked before they are read.
 */
#include "reports/ValorExtenso.h"

#include <QStringList>

#include <cmath>

namespace {

const char *const Unidades[] = {"",       "um",      "dois",     "três",      "quatro",    "cinco",    "seis",
                                "sete",   "oito",    "nove",     "dez",       "onze",      "doze",     "treze",
                                "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char *const Centenas[] = {"",           "cento",      "duzentos",   "trezentos", "quatrocentos",
                                "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
const char *const Dezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                               "noventa"};
const char *const EscalaSingular[] = {"", "mil", "milhão", "bilhão", "trilhão"};
const char *const EscalaPlural[] = {"", "mil", "milhões", "bilhões", "trilhões"};

const QString Erro = QStringLiteral("Erro: valor superior a 999 trilhões.");

QString u8(const char *aTexto) { return QString::fromUtf8(aTexto); }

// 1 to 99.
QString ateCem(int n)
{
    if (n <= 19)
        return u8(Unidades[n]);
    QString r = u8(Dezenas[n / 10]);
    if (n % 10 > 0)
        r += QStringLiteral(" e ") + u8(Unidades[n % 10]);
    return r;
}

// One group of three digits, 1 to 999.
QString grupo(int n)
{
    // "cem" is for exactly 100; from 101 on the table's "cento" is used, as in "cento e um".
    if (n == 100)
        return QStringLiteral("cem");
    QString r;
    if (n / 100 > 0)
        r = u8(Centenas[n / 100]);
    if (n % 100 > 0) {
        if (!r.isEmpty())
            r += QStringLiteral(" e ");
        r += ateCem(n % 100);
    }
    return r;
}

// The words of a whole number of centavos.
QString porExtenso(quint64 aCentavos)
{
    const quint64 inteiro = aCentavos / 100;
    const int centavos = int(aCentavos % 100);
    const QString digitos = QString::number(inteiro);
    // Fifteen digits make five groups, as many as the scale tables have entries; a sixth would
    // read past their end.
    if (digitos.size() > 15)
        return Erro;

    QStringList partes;  // from the highest group down
    bool singular = false;
    bool abaixoDoMilhao = false;
    quint64 resto = inteiro;
    // Runs from the lowest group up, hence the prepend. A group of 000 adds no words but still
    // advances g, so 1000005 becomes "um milhão, cinco".
    for (int g = 0; resto > 0; ++g, resto /= 1000) {
        const int n = int(resto % 1000);
        if (n == 0)
            continue;
        QString palavras = grupo(n);
        if (g == 0 && n == 1)
            singular = true;
        else if (g > 0)
            palavras += QLatin1Char(' ') + u8(n == 1 ? EscalaSingular[g] : EscalaPlural[g]);
        if (g <= 1)
            abaixoDoMilhao = true;
        partes.prepend(palavras);
    }
    QString r = partes.join(QStringLiteral(", "));
    // The "de" appears when both groups below the million are empty: 2000000 gives "dois milhões
    // de reais", 2001000 "dois milhões, um mil reais". With no reais at all the text stays empty
    // and the centavos stand alone.
    if (!r.isEmpty())
        r += singular ? QStringLiteral(" real") : abaixoDoMilhao ? QStringLiteral(" reais") : QStringLiteral(" de reais");
    if (centavos > 0) {
        if (!r.isEmpty())
            r += QStringLiteral(" e ");
        r += centavos == 1 ? QStringLiteral("um centavo") : ateCem(centavos) + QStringLiteral(" centavos");
    }
    return r;
}

// Ten-thousandths to centavos, halves to even.
quint64 centavosDe(quint64 aDecimilesimos)
{
    quint64 c = aDecimilesimos / 100;
    const quint64 resto = aDecimilesimos % 100;
    // 12350 leaves 50 over an odd 123 and goes up to 124; 12450 leaves 50 over an even 124 and
    // stays there.
    if (resto > 50 || (resto == 50 && c % 2 == 1))
        ++c;
    return c;
}

} // namespace

QString ValorExtenso(double aValor)
{
    if (aValor == 0)
        return QStringLiteral("zero");
    // Catches NaN as well as the infinities, which could not be converted to an integer below.
    if (!std::isfinite(aValor))
        return Erro;
    // The four-decimal value, exact in a long double up to past a quadrillion.
    const long double x = std::roundl(std::fabs(static_cast<long double>(aValor)) * 10000.0L);
    // Keeps the conversion within 64 bits. 1e19 ten-thousandths are 1e15 reais, a sixteen-digit
    // number that porExtenso would refuse too.
    if (x >= 1e19L)
        return Erro;
    return porExtenso(centavosDe(static_cast<quint64>(x)));
}

QString ValorExtenso(Money aValor)
{
    if (aValor.isZero())
        return QStringLiteral("zero");
    const qint64 raw = aValor.raw();
    // Subtracting in unsigned arithmetic gives the magnitude even of the lowest qint64, whose
    // plain negation would overflow.
    const quint64 absoluto = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    return porExtenso(centavosDe(absoluto));
}
