/*
 * Renders field values as text, following Delphi-style masks with Brazilian separators. The entry
 * point, format, picks a path by field type: numbers go through formatFloat, which chooses a mask
 * section by sign and has formatSection lay it out, while dates and times have their mask
 * translated into a BrFormat pattern. Without a mask, or for types that masks don't cover,
 * defaultText decides. Null values give empty text on every path through format.
 */
#include "data/DisplayFormat.h"
#include "data/BrFormat.h"
#include "data/Money.h"

#include <cmath>

namespace DisplayFormat {

namespace {

// Splits on ';' outside quotes.
QStringList sections(const QString &mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            // The quotes stay in the section because formatSection needs them to tell literal text
            // from mask characters.
            cur += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

QString formatSection(double absValue, const QString &section)
{
    QString prefix, suffix;
    bool seenDigit = false, seenPoint = false, thousands = false;
    int minInt = 0, maxDec = 0, minDec = 0;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            const int end = int(section.indexOf(c, i + 1));
            // A quote that is never closed takes the rest of the section as literal text.
            const QString lit = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            (seenDigit ? suffix : prefix) += lit;
            i = end < 0 ? int(section.size()) : end;
        } else if (c == u'0' || c == u'#') {
            if (!suffix.isEmpty() && seenDigit)
                suffix.clear();  // text between digit groups is not kept
            seenDigit = true;
            if (seenPoint) {
                ++maxDec;
                // The last 0 after the point sets the minimum, so "0.0#" always shows one decimal
                // and shows a second only when it isn't zero.
                if (c == u'0')
                    minDec = maxDec;
            } else if (c == u'0') {
                ++minInt;
            }
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            // Text after the point must go to the suffix even when no digit mark came before it.
            seenDigit = true;
        } else if (c == u',' && !seenPoint) {
            // Where the comma stands doesn't matter; one anywhere before the point turns on
            // grouping by thousands.
            thousands = true;
        } else {
            (seenDigit ? suffix : prefix) += c;
        }
    }
    QString number = BrFormat::formatNumber(absValue, maxDec);
    QString intPart = number.section(u',', 0, 0);
    QString decPart = maxDec > 0 ? number.section(u',', 1, 1) : QString();
    if (!thousands)
        intPart.remove(u'.');
    // Under "0.##", 1.5 arrives as "50" and is cut to "5"; for 2 nothing is left, and the comma
    // goes too.
    while (decPart.size() > minDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    // Without a 0 before the point a zero integer part is hidden: "#.00" shows 0.5 as ",50".
    if (minInt == 0 && intPart == u"0")
        intPart.clear();
    else if (intPart.size() < minInt)
        intPart = intPart.rightJustified(minInt, u'0');
    return prefix + intPart + (decPart.isEmpty() ? QString() : QStringLiteral(",") + decPart) + suffix;
}

// Whether every digit of a formatted number is zero.
bool allZero(const QString &s)
{
    // Text without digits counts as zero too, such as the empty result of "#" for 0.3.
    for (QChar c : s)
        if (c.isDigit() && c != u'0')
            return false;
    return true;
}

} // namespace

// Sections are positive;negative;zero, and an absent or empty one falls back to the first. A
// negative section gets the absolute value and must show the sign itself: "0.00;(0.00)" turns
// -12.5 into "(12,50)".
QString formatFloat(double value, const QString &mask)
{
    if (!std::isfinite(value))
        return QString();
    const QStringList secs = sections(mask);
    const QString &pos = secs.at(0);
    if (value < 0 && secs.size() > 1 && !secs.at(1).isEmpty()) {
        const QString text = formatSection(-value, secs.at(1));
        if (!allZero(text))
            return text;
        // The value rounded away to nothing, so it is treated as zero from here on: -0.001 shows
        // "0,00" rather than "(0,00)".
        value = 0;
    }
    if (value == 0 && secs.size() > 2 && !secs.at(2).isEmpty())
        return formatSection(0, secs.at(2));
    const QString text = formatSection(std::fabs(value), pos);
    // The minus is added only when a nonzero digit survives rounding, which prevents "-0,00".
    if (value < 0 && !allZero(text))
        return QStringLiteral("-") + text;
    if (value < 0 && secs.size() > 2 && !secs.at(2).isEmpty())
        return formatSection(0, secs.at(2));
    return text;
}

QString formatDateTime(const QDate &date, const QTime &time, const QString &mask)
{
    // Translated into BrFormat's pattern letters.
    QString pattern;
    const QString m = mask.toLower();
    // An m means minutes after an hour and months elsewhere: "dd/mm/yyyy hh:mm" becomes
    // "dd/MM/yyyy HH:mm". Separators leave the flag set, so the colon doesn't break the link.
    bool afterHour = false;
    auto quoted = [&](const QString &text) {
        if (text.isEmpty())
            return;
        pattern += u'\'' + QString(text).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
    };
    for (int i = 0; i < m.size();) {
        const QChar c = m[i];
        int n = 1;
        while (i + n < m.size() && m[i + n] == c)
            ++n;
        switch (c.unicode()) {
        case 'd':
            if (n >= 5)
                pattern += QStringLiteral("dd/MM/yyyy");
            else
                pattern += QString(n, u'd');
            afterHour = false;
            break;
        case 'm':
            pattern += afterHour ? QString(std::min(n, 2), u'm') : QString(std::min(n, 4), u'M');
            afterHour = false;
            break;
        case 'n': pattern += QString(std::min(n, 2), u'm'); break;
        case 'y': pattern += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); afterHour = false; break;
        case 'h': pattern += QString(std::min(n, 2), u'H'); afterHour = true; break;
        case 's': pattern += QString(std::min(n, 2), u's'); afterHour = false; break;
        case 'z': pattern += n >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); break;
        case 'c': pattern += QStringLiteral("dd/MM/yyyy HH:mm:ss"); break;
        case '\'': case '"': {
            // Literals are cut from mask, not from its lowercase copy, to keep their capitals.
            const int end = int(mask.indexOf(c, i + 1));
            quoted(mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1));
            i = end < 0 ? int(mask.size()) : end + 1;
            // i is already past the closing quote, so the step by n below must be skipped.
            continue;
        }
        default:
            // Letters without a mask meaning are quoted so that BrFormat can't read them as
            // pattern letters. Mask letters inside plain words still count: in "dd de mmmm" the d
            // of "de" prints the day, so such words need quotes in the mask.
            if (c.isLetter())
                quoted(mask.mid(i, n));
            else
                pattern += mask.mid(i, n);
            break;
        }
        i += n;
    }
    // UTC has no daylight-saving gaps, so every wall-clock time stays valid and prints unchanged.
    // A missing time counts as midnight.
    return BrFormat::format(QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC), pattern);
}

QString defaultText(const QVariant &value, TFieldType type)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (type) {
    case ftBoolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: case ftCurrency: {
        const double d = value.toDouble();
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0,3".
        return std::isfinite(d) ? QString::number(d, 'g', 15).replace(u'.', u',') : QString();
    }
    case ftDate: return BrFormat::formatDate(value.toDate());
    case ftTime: return BrFormat::formatTime(value.toTime());
    case ftDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight shows only its date.
        return dt.time() == QTime(0, 0) ? BrFormat::formatDate(dt.date()) : BrFormat::formatDateTime(dt);
    }
    case ftBlob: return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

QString format(const QVariant &value, TFieldType type, const QString &mask)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (mask.isEmpty()) {
        if (type == ftCurrency)
            return Money::fromDouble(value.toDouble()).toCurrency();
        return defaultText(value, type);
    }
    switch (type) {
    case ftSmallint: case ftInteger: case ftLargeint: case ftFloat: case ftCurrency:
        return formatFloat(value.toDouble(), mask);
    case ftDate: return formatDateTime(value.toDate(), QTime(), mask);
    // Formatting needs a valid date beside the time; date letters in a time field's mask would
    // print this fixed one.
    case ftTime: return formatDateTime(QDate(1899, 12, 30), value.toTime(), mask);
    case ftDateTime: {
        const QDateTime dt = value.toDateTime();
        return formatDateTime(dt.date(), dt.time(), mask);
    }
    // Text, memo, boolean and blob fields ignore their mask.
    default:
        return defaultText(value, type);
    }
}

std::optional<double> parseNumber(const QString &text) { return BrFormat::parseNumber(text); }

} // namespace DisplayFormat
