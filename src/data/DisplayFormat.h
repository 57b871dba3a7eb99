#pragma once
// Text of field values: the defaults (Brazilian conventions) and the platform's display
// masks, "#,#,#,#0.00;(#,#,#,#0.00)" for numbers and "dd/mm/yyyy hh:nn", "mmmm" for dates.

#include "data/DataSet.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace DisplayFormat {

// The value as a field shows it: under the mask when one is given, else the default text.
QString format(const QVariant &value, TFieldType type, const QString &mask);
// The field's plain text (its asString): numbers with "," as the decimal mark, dates dd/MM/yyyy.
QString defaultText(const QVariant &value, TFieldType type);

// Number masks: sections "positive;negative;zero"; 0 a digit always shown, # a digit shown
// when significant, "." the decimal mark, "," anywhere before it groups thousands; quoted
// text and other characters are copied. A negative value without its own section gets "-".
QString formatFloat(double value, const QString &mask);
// Date masks: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh,
// n nn, s ss, z zzz; quoted text and other characters are copied.
QString formatDateTime(const QDate &date, const QTime &time, const QString &mask);

std::optional<double> parseNumber(const QString &text);

} // namespace DisplayFormat
