/*
 * Builds the date limits and month names used for periods. Both global bounds are computed from
 * the system clock when the program starts, and DefinirDatasPermitidas replaces them together from
 * a given day.
 */
#include "base/znDateUtils.h"

QDateTime FimDoDia(const QDate &aData)
{
    return QDateTime(aData, QTime(23, 59, 59, 999));
}

QDateTime MenorDataHora()
{
    return QDateTime(QDate(100, 1, 1), QTime(0, 0));
}

QDateTime MaiorDataHora()
{
    return FimDoDia(QDate(9999, 12, 31));
}

void DefinirDatasPermitidas(const QDate &aHoje)
{
    // Only the year of the shifted day counts: 10 May 2024 gives 1 January 2006 here and 31
    // December 2039 below.
    DataMinimaPermitida = QDateTime(QDate(aHoje.addMonths(-216).year(), 1, 1), QTime(0, 0));
    DataMaximaPermitida = FimDoDia(QDate(aHoje.addMonths(180).year(), 12, 31));
}

namespace {
QDateTime initialMinimum()
{
    const QDate today = QDate::currentDate();
    return QDateTime(QDate(today.addMonths(-216).year(), 1, 1), QTime(0, 0));
}
QDateTime initialMaximum()
{
    return FimDoDia(QDate(QDate::currentDate().addMonths(180).year(), 12, 31));
}
} // namespace

QDateTime DataMinimaPermitida = initialMinimum();
QDateTime DataMaximaPermitida = initialMaximum();

QString NomeMes(const QDate &aData)
{
    static const char *const names[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // An invalid date has month 0, which would read the table at index -1.
    if (!aData.isValid())
        return QString();
    return QString::fromUtf8(names[aData.month() - 1]);
}
