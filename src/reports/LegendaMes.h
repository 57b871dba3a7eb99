#pragma once
// The caption of a month column: "jan" .. "dez" for a month of the current calendar year,
// "jan/25" for any other year, so a run of months that crosses a year shows where it does.

#include <QDate>
#include <QString>

QString LegendaMes(const QDate &aMes);
// The same against a given today.
QString LegendaMes(const QDate &aMes, const QDate &aHoje);
