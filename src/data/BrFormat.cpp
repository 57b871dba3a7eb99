/*
 * Turns dates, times and numbers into Brazilian text and back, with fixed names and separators
 * instead of the system locale. The date formatters check validity and then share one pattern
 * interpreter; the date parsers share readers that advance a common position, which lets the
 * callers insist that the whole text was consumed. Number functions leave digit work and grouping
 * to DecimalText. Bad input yields an empty string, an invalid date or no value. The current day
 * is a parameter, so parsing does not depend on the clock.
 */
#include "data/BrFormat.h"

#include "data/DecimalText.h"

#include <charconv>
#include <cmath>

namespace BrFormat {

namespace {

const char16_t *const monthNames[12] = {
    u"janeiro", u"fevereiro", u"março", u"abril", u"maio", u"junho",
    u"julho", u"agosto", u"setembro", u"outubro", u"novembro", u"dezembro"};
const char16_t *const monthShortNames[12] = {
    u"jan", u"fev", u"mar", u"abr", u"mai", u"jun", u"jul", u"ago", u"set", u"out", u"nov", u"dez"};
// Ordered as QDate::dayOfWeek counts, 1 for Monday to 7 for Sunday, since the lookups index with
// the day minus one.
const char16_t *const dayNames[7] = {
    u"segunda-feira", u"terça-feira", u"quarta-feira", u"quinta-feira", u"sexta-feira", u"sábado", u"domingo"};
const char16_t *const dayShortNames[7] = {u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb", u"dom"};

QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

// Limited to ASCII because readNumber subtracts '0' from the code; QChar::isDigit also accepts
// digits of other scripts, which would give wrong values.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads 1..maxLen ASCII digits at pos; -1 when there are none.
int readNumber(QStringView s, qsizetype &pos, int maxLen, int *length = nullptr)
{
    int value = 0;
    int n = 0;
    // Digits beyond maxLen stay unread for the caller to reject: "123/" read with a limit of 2
    // gives 12 and leaves pos at the 3, where readDate expects a slash.
    while (pos < s.size() && n < maxLen && isDigit(s[pos])) {
        value = value * 10 + (s[pos].unicode() - u'0');
        ++pos;
        ++n;
    }
    if (length)
        *length = n;
    return n == 0 ? -1 : value;
}

// Parses a date at the start of s, leaving pos after it.
QDate readDate(QStringView s, qsizetype &pos, const QDate &today)
{
    const int day = readNumber(s, pos, 2);
    if (day < 0 || pos >= s.size() || s[pos] != u'/')
        return {};
    ++pos;
    const int month = readNumber(s, pos, 2);
    if (month < 0 || pos >= s.size() || s[pos] != u'/')
        return {};
    ++pos;
    int yearLength = 0;
    int year = readNumber(s, pos, 4, &yearLength);
    // The number of digits typed decides, not the value: "05" is expanded to a full year, "0005"
    // stays year 5, and one or three digits are refused.
    if (yearLength == 2)
        year = fullYear(year, today.year());
    else if (yearLength != 4)
        return {};
    return QDate(year, month, day);  // invalid when the day or month is out of range
}

QString formatParts(const QDate &date, const QTime &time, QStringView pattern)
{
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // Quoted literal; '' stands for one quote.
            ++i;
            if (i < pattern.size() && pattern[i] == u'\'') {
                out += u'\'';
                ++i;
                continue;
            }
            // A closing quote ends the literal, while a doubled one inside adds a single quote and
            // goes on. Without a closing quote, the rest of the pattern is copied as text.
            while (i < pattern.size()) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += pattern[i++];
            }
            continue;
        }
        // n starts as the length of the run of equal letters, and each case lowers it to what it
        // really used. The remainder is then read as a new field: "yyy" for 2024 gives "24" and
        // then a lone "y", copied as it is.
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        switch (c.unicode()) {
        case u'd':
            if (n >= 4) { out += dayName(date.dayOfWeek()); n = 4; }
            else if (n == 3) out += dayShortName(date.dayOfWeek());
            else { if (n == 2) out += twoDigits(date.day()); else out += QString::number(date.day()); }
            break;
        case u'M':
            if (n >= 4) { out += monthName(date.month()); n = 4; }
            else if (n == 3) out += monthShortName(date.month());
            else { if (n == 2) out += twoDigits(date.month()); else out += QString::number(date.month()); }
            break;
        case u'y':
            if (n >= 4) { out += QString::number(date.year()).rightJustified(4, u'0'); n = 4; }
            else if (n >= 2) { out += twoDigits(date.year() % 100); n = 2; }
            else out += c;
            break;
        // Both letters print the 24-hour clock, so 15:00 is "15" either way.
        case u'h':
        case u'H':
            n = qMin<qsizetype>(n, 2);
            out += n == 2 ? twoDigits(time.hour()) : QString::number(time.hour());
            break;
        case u'm':
            n = qMin<qsizetype>(n, 2);
            out += n == 2 ? twoDigits(time.minute()) : QString::number(time.minute());
            break;
        case u's':
            n = qMin<qsizetype>(n, 2);
            out += n == 2 ? twoDigits(time.second()) : QString::number(time.second());
            break;
        case u'z':
            // Fewer than three letters are used one at a time, each printing the unpadded
            // milliseconds: at 7 ms, "zzz" gives "007" but "zz" gives "77".
            if (n >= 3) { out += QString::number(time.msec()).rightJustified(3, u'0'); n = 3; }
            else { out += QString::number(time.msec()); n = 1; }
            break;
        default:
            out += QString(n, c);
            break;
        }
        i += n;
    }
    return out;
}

} // namespace

QString formatDate(const QDate &date)
{
    return date.isValid() ? formatParts(date, QTime(), u"dd/MM/yyyy") : QString();
}

QString formatTime(const QTime &time)
{
    return time.isValid() ? formatParts(QDate(), time, u"HH:mm:ss") : QString();
}

QString formatDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? formatParts(dateTime.date(), dateTime.time(), u"dd/MM/yyyy HH:mm:ss") : QString();
}

QString format(const QDateTime &dateTime, QStringView pattern)
{
    return dateTime.isValid() ? formatParts(dateTime.date(), dateTime.time(), pattern) : QString();
}

QString format(const QDate &date, QStringView pattern)
{
    // Midnight makes time letters in the caller's pattern print zeros; a null QTime would report
    // -1 for its hour. formatDate can pass a null one because its fixed pattern has no time
    // letters.
    return date.isValid() ? formatParts(date, QTime(0, 0), pattern) : QString();
}

int fullYear(int twoDigitYear, int currentYear)
{
    // The result lies in the hundred years from currentYear - 50 to currentYear + 49. For 2024 the
    // window starts at 1974, so 74 becomes 1974 and 73 becomes 2073. The second modulo is needed
    // because C++ remainders keep the sign: (73 - 1974) % 100 is -1, which becomes 99.
    const int first = currentYear - 50;
    return first + (((twoDigitYear - first) % 100) + 100) % 100;
}

QDate parseDate(const QString &text, const QDate &today)
{
    const QStringView s = QStringView(text).trimmed();
    qsizetype pos = 0;
    const QDate date = readDate(s, pos, today);
    // Anything left after the year makes the whole text invalid, so "01/02/2024x" is not read as a
    // date.
    return pos == s.size() ? date : QDate();
}

QDateTime parseDateTime(const QString &text, const QDate &today)
{
    const QStringView s = QStringView(text).trimmed();
    qsizetype pos = 0;
    const QDate date = readDate(s, pos, today);
    if (!date.isValid())
        return {};
    if (pos == s.size())
        return QDateTime(date, QTime(0, 0));
    if (!s[pos].isSpace())
        return {};
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
    int length = 0;
    const int hour = readNumber(s, pos, 2);
    if (hour < 0 || pos >= s.size() || s[pos] != u':')
        return {};
    ++pos;
    const int minute = readNumber(s, pos, 2, &length);
    // The hour may have one digit, but minutes and seconds need exactly two: "9:05" is accepted
    // and "9:5" is not.
    if (length != 2)
        return {};
    int second = 0;
    if (pos < s.size() && s[pos] == u':') {
        ++pos;
        second = readNumber(s, pos, 2, &length);
        if (length != 2)
            return {};
    }
    const QTime time(hour, minute, second);
    // readNumber only limits the digit count, so the ranges are checked here: "24:00" and "10:60"
    // fail as invalid times.
    if (pos != s.size() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QString monthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf16(monthNames[month - 1]) : QString();
}

QString monthShortName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf16(monthShortNames[month - 1]) : QString();
}

QString dayName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf16(dayNames[dayOfWeek - 1]) : QString();
}

QString dayShortName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf16(dayShortNames[dayOfWeek - 1]) : QString();
}

QString formatNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = qBound(0, decimals, 20);
    const DecimalText::Decimal d = DecimalText::fromDouble(value);
    std::string scaled = DecimalText::roundedScaled(d, decimals);
    // Pads with zeros so that at least one digit remains before the comma: "5" with 2 decimals
    // becomes "005", split into "0" and "05" and printed as "0,05".
    if (scaled.size() <= size_t(decimals))
        scaled.insert(0, size_t(decimals) + 1 - scaled.size(), '0');
    const std::string intPart = scaled.substr(0, scaled.size() - size_t(decimals));
    const std::string fracPart = scaled.substr(scaled.size() - size_t(decimals));
    std::string out;
    // The sign depends on the rounded digits, so -0.001 with 2 decimals prints "0,00" and not
    // "-0,00".
    if (d.negative && scaled.find_first_not_of('0') != std::string::npos)
        out += '-';
    out += DecimalText::groupThousands(intPart);
    if (decimals > 0)
        out += ',' + fracPart;
    return QString::fromLatin1(out);
}

QString formatInteger(qint64 value)
{
    // Negating in unsigned arithmetic keeps the smallest qint64 correct; -value would overflow
    // there.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const std::string grouped = DecimalText::groupThousands(std::to_string(magnitude));
    return QString::fromLatin1((value < 0 ? "-" : "") + grouped);
}

std::optional<double> parseNumber(const QString &text)
{
    QStringView s = QStringView(text).trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    const auto d = DecimalText::parseBrazilian(s);
    if (!d)
        return std::nullopt;
    // Joins digits and exponent into a form std::from_chars reads regardless of locale: digits
    // "125" with exponent -1 give "125e-1", that is 12.5.
    const std::string c = d->digits + "e" + std::to_string(d->exponent);
    double value = 0;
    const auto res = std::from_chars(c.data(), c.data() + c.size(), value);
    // A number too large for a double arrives here as a range error and gives no value instead of
    // infinity.
    if (res.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace BrFormat
