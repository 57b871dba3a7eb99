/*
 * Gives reports their texts and period limits by delegating to DisplayFormat, BrFormat and Relogio
 * and adding the checks for invalid dates. An invalid date yields an empty string, an invalid date
 * back, or a count of 0, so callers can pass on an empty field without testing it.
 */
#include "reports/RelatorioFormatos.h"

#include "base/znDateUtils.h"
#include "data/BrFormat.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"

#include <cmath>

namespace RelatorioFormatos {

namespace {

constexpr double MsPorDia = 86400000.0;

// The span in days, milliseconds included, divided by the unit and rounded toward zero.
int inteiros(const QDateTime &aDe, const QDateTime &aAte, double aDiasPorUnidade)
{
    if (!aDe.isValid() || !aAte.isValid())
        return 0;
    const double dias = double(aDe.msecsTo(aAte)) / MsPorDia;
    // Truncation works toward zero on both sides: 45 days are 45 / 30.4375 = 1.48, so 1 month, and
    // -45 days give -1, not -2.
    return int(std::trunc(dias / aDiasPorUnidade));
}

} // namespace

QString Valor(double aValor, const QString &aMascara) { return DisplayFormat::formatFloat(aValor, aMascara); }

QString Data(const QDate &aData, const QString &aMascara)
{
    if (!aData.isValid())
        return QString();
    return DisplayFormat::formatDateTime(aData, QTime(), aMascara);
}

QString DataHora(const QDateTime &aMomento, const QString &aMascara)
{
    if (!aMomento.isValid())
        return QString();
    return DisplayFormat::formatDateTime(aMomento.date(), aMomento.time(), aMascara);
}

QString MesAbreviado(int aMes) { return BrFormat::monthShortName(aMes); }

QString MesExtenso(int aMes) { return BrFormat::monthName(aMes); }

QString MomentoImpressao() { return DataHora(Relogio::Agora(), QStringLiteral("dd/mm/yyyy hh:nn:ss")); }

QDate Hoje() { return Relogio::Hoje(); }

QDate InicioSemana(const QDate &aData)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Monday stays where it is and a Sunday
    // goes back six days.
    return aData.isValid() ? aData.addDays(1 - aData.dayOfWeek()) : QDate();
}

QDate InicioMes(const QDate &aData) { return aData.isValid() ? QDate(aData.year(), aData.month(), 1) : QDate(); }

QDate InicioAno(const QDate &aData) { return aData.isValid() ? QDate(aData.year(), 1, 1) : QDate(); }

QDateTime FimDia(const QDate &aData) { return aData.isValid() ? FimDoDia(aData) : QDateTime(); }

QDateTime FimMes(const QDate &aData)
{
    // daysInMonth knows leap years: a date in February 2024 ends on the 29th.
    return aData.isValid() ? FimDoDia(QDate(aData.year(), aData.month(), aData.daysInMonth())) : QDateTime();
}

int MesesInteiros(const QDateTime &aDe, const QDateTime &aAte) { return inteiros(aDe, aAte, 30.4375); }

int AnosInteiros(const QDateTime &aDe, const QDateTime &aAte) { return inteiros(aDe, aAte, 365.25); }

} // namespace RelatorioFormatos
