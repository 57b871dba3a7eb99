#pragma once
// What report screens print: amounts and dates under the display patterns the reports
// use ("#,#,#,#0.00;(#,#,#,#0.00)", "Receitas: #,#,#0.00", "#0000", "dd/mmm", "mmm/yy",
// "mmmm") in Brazilian Portuguese, month names in both cases, and the periods reports are
// cut into (weeks from Monday, months, years), all on the program's clock.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace RelatorioFormatos {

// An amount under a number pattern: sections "positive;negative;zero", "," groups
// thousands, "." the decimal mark, other text copied.
QString Valor(double aValor, const QString &aMascara);
// A date or moment under a date pattern: d dd, m mm mmm ("jan") mmmm ("janeiro"), yy yyyy,
// hh, nn (minutes), ss; other text copied.
QString Data(const QDate &aData, const QString &aMascara);
QString DataHora(const QDateTime &aMomento, const QString &aMascara);

// "jan".."dez" and "janeiro".."dezembro" by month 1..12; empty out of range.
QString MesAbreviado(int aMes);
QString MesExtenso(int aMes);

// The print moment on the program's clock as "dd/mm/yyyy hh:nn:ss".
QString MomentoImpressao();

// Today on the program's clock.
QDate Hoje();
// Monday of the date's week, the first of its month, 1 January of its year.
QDate InicioSemana(const QDate &aData);
QDate InicioMes(const QDate &aData);
QDate InicioAno(const QDate &aData);
// The last moment (23:59:59.999) of the day, and of the date's month.
QDateTime FimDia(const QDate &aData);
QDateTime FimMes(const QDate &aData);
// Whole months (a month counted as 30.4375 days) and whole years (365.25 days) from
// aDe to aAte, rounded down; negative when aAte comes first.
int MesesInteiros(const QDateTime &aDe, const QDateTime &aAte);
int AnosInteiros(const QDateTime &aDe, const QDateTime &aAte);

} // namespace RelatorioFormatos
