#pragma once
// Brazilian formats whatever the machine's locale: dates dd/MM/yyyy, "," as the decimal
// mark, "." between thousands, month and weekday names from our own table.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace BrFormat {

// "dd/MM/yyyy"; empty for an invalid date.
QString formatDate(const QDate &date);
// "HH:mm:ss"; empty for an invalid time.
QString formatTime(const QTime &time);
// "dd/MM/yyyy HH:mm:ss"; empty for an invalid date-time.
QString formatDateTime(const QDateTime &dateTime);
// Qt's pattern letters with our names: d dd ddd dddd, M MM MMM MMMM, yy yyyy, H HH (h hh also
// 24-hour), m mm, s ss, z zzz; text in single quotes ('' is a quote). "MMM/yyyy" -> "jan/2024".
QString format(const QDateTime &dateTime, QStringView pattern);
QString format(const QDate &date, QStringView pattern);

// "d/M/yyyy" or "d/M/yy" (day and month one or two digits); invalid QDate when not a date.
// A two-digit year is the one within the 50 years before and 49 after today's year.
QDate parseDate(const QString &text, const QDate &today = QDate::currentDate());
// A date, optionally followed by "H:mm" or "H:mm:ss"; invalid QDateTime when not one.
QDateTime parseDateTime(const QString &text, const QDate &today = QDate::currentDate());
// The full year of a two-digit year, within [currentYear - 50, currentYear + 49].
int fullYear(int twoDigitYear, int currentYear);

// Month 1..12: "janeiro", "jan"; weekday as Qt numbers it (1 Monday .. 7 Sunday):
// "segunda-feira", "seg". Empty when out of range.
QString monthName(int month);
QString monthShortName(int month);
QString dayName(int dayOfWeek);
QString dayShortName(int dayOfWeek);

// "1.234.567,89" rounded half away from zero (the value taken as written in decimal);
// minus sign for negatives; empty for NaN and infinities.
QString formatNumber(double value, int decimals = 2);
// "1.234.567"
QString formatInteger(qint64 value);
// "1.234,56", "-1,5", "+3", "1234"; thousands points must group by three. nullopt otherwise.
std::optional<double> parseNumber(const QString &text);

} // namespace BrFormat
