/*
 * Checks that dates, times and numbers are written and read in the Brazilian form whatever the
 * machine's locale is. Most tests are tables: a _data function lists inputs with the expected
 * result, and the function of the same name runs once per row. On the writing side, invalid dates
 * and non-finite numbers must give empty text. On the reading side, text that does not fit must
 * give an invalid date or no value, not a guess. Wherever a two-digit year is read, the current
 * date is passed in, so the results do not change with the day of the run.
 */
#include "data/BrFormat.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>

class tst_BrFormat : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formatPattern_data();
    void formatPattern();
    void fixedFormats();
    void namesOutOfRange();
    void parseDate_data();
    void parseDate();
    void fullYear_data();
    void fullYear();
    void parseDateTime_data();
    void parseDateTime();
    void formatNumber_data();
    void formatNumber();
    void formatInteger();
    void parseNumber_data();
    void parseNumber();
};

// Runs once, before the other tests. With a US default, a routine that fell back on the default
// locale would write English month names or 1,234.56 and fail the tables below.
void tst_BrFormat::initTestCase()
{
    // Our formats must not follow the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_BrFormat::formatPattern_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // Day, month, hour, minute and second all have one digit, so padded and unpadded patterns give
    // different text: 09:05:07.042 against 9:5:7.
    const QDateTime friday(QDate(2024, 3, 1), QTime(9, 5, 7, 42));
    QTest::addRow("short month and year") << friday << "MMM/yyyy" << "mar/2024";
    QTest::addRow("full month")           << friday << "MMMM" << QString::fromUtf8("março");
    // QDateTime turns an invalid QTime into midnight when the date is valid, so the rows that test
    // just the date can leave the time out.
    QTest::addRow("two-digit year")       << QDateTime(QDate(1999, 12, 31), QTime()) << "MMM/yy" << "dez/99";
    // The word 'de' is quoted because a bare d is a pattern letter and would print the day number.
    QTest::addRow("long date in words")   << friday << "dddd, d 'de' MMMM 'de' yyyy"
                                          << QString::fromUtf8("sexta-feira, 1 de março de 2024");
    QTest::addRow("short weekday")        << QDateTime(QDate(2024, 3, 2), QTime()) << "ddd dd/MM"
                                          << QString::fromUtf8("sáb 02/03");
    QTest::addRow("sunday")               << QDateTime(QDate(2024, 3, 3), QTime()) << "dddd" << "domingo";
    QTest::addRow("february short")       << QDateTime(QDate(2024, 2, 29), QTime()) << "d MMM" << "29 fev";
    QTest::addRow("unpadded")             << friday << "d/M/yyyy H:m:s" << "1/3/2024 9:5:7";
    QTest::addRow("time")                 << friday << "HH:mm:ss.zzz" << "09:05:07.042";
    // Without an AM/PM mark in the pattern, lower-case hh also counts to 24, so 15:30 does not
    // become 03:30.
    QTest::addRow("afternoon, 24 hours")  << QDateTime(QDate(2024, 3, 1), QTime(15, 30)) << "hh:mm" << "15:30";
    // Inside quotes a doubled quote prints one quote and the letters stay text. The d after the
    // closing quote is a pattern letter again and prints 1.
    QTest::addRow("quote inside quotes")  << friday << "'dia d''água' d" << QString::fromUtf8("dia d'água 1");
    // Outside quotes, two quotes in a row print one quote and do not start quoted text, so MM is
    // still read as the month.
    QTest::addRow("lone quote pair")      << friday << "yyyy''MM" << "2024'03";
    QTest::addRow("other letters kept")   << friday << "yyyyMMdd-T" << "20240301-T";
}

void tst_BrFormat::formatPattern()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(BrFormat::format(when, pattern), expected);
}

void tst_BrFormat::fixedFormats()
{
    QCOMPARE(BrFormat::formatDate(QDate(2024, 1, 5)), "05/01/2024");
    // The year is padded to four digits, so year 1 does not come out looking like a two-digit
    // year.
    QCOMPARE(BrFormat::formatDate(QDate(1, 1, 1)), "01/01/0001");
    // An invalid date is the empty value here, and it must print as empty text, also with a
    // pattern.
    QCOMPARE(BrFormat::formatDate(QDate()), QString());
    QCOMPARE(BrFormat::formatTime(QTime(7, 8, 9)), "07:08:09");
    QCOMPARE(BrFormat::formatDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))), "31/12/2024 23:59:58");
    QCOMPARE(BrFormat::formatDateTime(QDateTime()), QString());
    QCOMPARE(BrFormat::format(QDate(2024, 7, 4), u"MMMM/yyyy"), "julho/2024");
    QCOMPARE(BrFormat::format(QDate(), u"MMMM/yyyy"), QString());
}

void tst_BrFormat::namesOutOfRange()
{
    QCOMPARE(BrFormat::monthName(12), "dezembro");
    QCOMPARE(BrFormat::monthShortName(5), "mai");
    // Days count from 1 for Monday to 7 for Sunday, as QDate::dayOfWeek() does, so 2 is Tuesday.
    QCOMPARE(BrFormat::dayName(2), QString::fromUtf8("terça-feira"));
    QCOMPARE(BrFormat::dayShortName(7), "dom");
    // The values just outside 1 to 12 must give empty text and not read beyond the name table.
    for (int n : {0, 13, -1}) {
        QVERIFY(BrFormat::monthName(n).isEmpty());
        QVERIFY(BrFormat::monthShortName(n).isEmpty());
    }
    for (int n : {0, 8}) {
        QVERIFY(BrFormat::dayName(n).isEmpty());
        QVERIFY(BrFormat::dayShortName(n).isEmpty());
    }
}

void tst_BrFormat::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");  // invalid when the text is not a date
    QTest::addRow("full")                   << "15/06/2025" << QDate(2025, 6, 15);
    QTest::addRow("one-digit day and month") << "1/2/2024" << QDate(2024, 2, 1);
    QTest::addRow("blanks around")          << " 01/01/2024 " << QDate(2024, 1, 1);
    QTest::addRow("leap day")               << "29/02/2024" << QDate(2024, 2, 29);
    // The form is right but the day does not exist. The parser must refuse it and not roll over to
    // 1 March.
    QTest::addRow("no leap day")            << "29/02/2023" << QDate();
    QTest::addRow("31 April")               << "31/04/2024" << QDate();
    QTest::addRow("month 13")               << "01/13/2024" << QDate();
    QTest::addRow("day 0")                  << "00/01/2024" << QDate();
    // The test passes 15/06/2025 as today, which puts the two-digit years in 1975 to 2074. So 75
    // is fifty years back and 74 is forty-nine years ahead.
    QTest::addRow("two-digit year, past")   << "01/01/75" << QDate(1975, 1, 1);
    QTest::addRow("two-digit year, future") << "01/01/74" << QDate(2074, 1, 1);
    QTest::addRow("two-digit year, recent") << "31/12/24" << QDate(2024, 12, 31);
    // Four digits are the year itself, so 0099 is the year 99 and the two-digit window does not
    // apply.
    QTest::addRow("four digits taken as written") << "01/01/0099" << QDate(99, 1, 1);
    // A year has two or four digits. Three may be a year still being typed, and taking it as 202
    // would store a wrong date.
    QTest::addRow("three-digit year")       << "01/01/202" << QDate();
    QTest::addRow("five-digit year")        << "01/01/20245" << QDate();
    QTest::addRow("three-digit day")        << "001/01/2024" << QDate();
    QTest::addRow("iso form")               << "2024-01-01" << QDate();
    QTest::addRow("dashes")                 << "01-01-2024" << QDate();
    QTest::addRow("no year")                << "01/01" << QDate();
    QTest::addRow("trailing text")          << "01/01/2024x" << QDate();
    QTest::addRow("time after it")          << "01/01/2024 10:00" << QDate();
    QTest::addRow("empty")                  << "" << QDate();
    // The first character is a digit in Unicode but not one of 0 to 9, so a test with
    // QChar::isDigit() alone would let it through.
    QTest::addRow("other script digits")    << QString::fromUtf8("\u0661/01/2024") << QDate();
}

void tst_BrFormat::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(BrFormat::parseDate(text, QDate(2025, 6, 15)), expected);
    // Reads back what formatDate() writes. The year then has four digits, so the second argument,
    // today's date, can be left out.
    if (expected.isValid() && expected.year() >= 1000)
        QCOMPARE(BrFormat::parseDate(BrFormat::formatDate(expected)), expected);
}

void tst_BrFormat::fullYear_data()
{
    QTest::addColumn<int>("twoDigits");
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<int>("expected");
    // The window runs from fifty years before the current year to forty-nine after it, a hundred
    // years in which each two-digit year fits once.
    QTest::addRow("50 years before")    << 75 << 2025 << 1975;
    QTest::addRow("49 years after")     << 74 << 2025 << 2074;
    QTest::addRow("this year")          << 25 << 2025 << 2025;
    QTest::addRow("00 in 2025")         << 0 << 2025 << 2000;
    QTest::addRow("99 in 2025")         << 99 << 2025 << 1999;
    // In 2050 the window is 2000 to 2099, one whole century, so 00 and 99 both get 20 in front.
    QTest::addRow("window on a century") << 0 << 2050 << 2000;
    QTest::addRow("window end")         << 99 << 2050 << 2099;
    // One year earlier the window is 1999 to 2098, so 99 falls on its first year and not on 2099.
    QTest::addRow("window start, 2049") << 99 << 2049 << 1999;
}

void tst_BrFormat::fullYear()
{
    QFETCH(int, twoDigits);
    QFETCH(int, currentYear);
    QFETCH(int, expected);
    QCOMPARE(BrFormat::fullYear(twoDigits, currentYear), expected);
}

void tst_BrFormat::parseDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDate d(2024, 2, 1);
    // A date without a time is accepted and means midnight.
    QTest::addRow("date only")        << "01/02/2024" << QDateTime(d, QTime(0, 0));
    QTest::addRow("hours and minutes") << "01/02/2024 13:45" << QDateTime(d, QTime(13, 45));
    QTest::addRow("with seconds")     << "01/02/2024 13:45:10" << QDateTime(d, QTime(13, 45, 10));
    // The hour may have one digit, but the minutes need two: 7:05 is read and 1:5 below is
    // refused. The date part follows the same rules as parseDate(), two-digit year included.
    QTest::addRow("one-digit hour")   << "1/2/24 7:05" << QDateTime(d, QTime(7, 5));
    QTest::addRow("hour 25")          << "01/02/2024 25:00" << QDateTime();
    QTest::addRow("one-digit minute") << "01/02/2024 1:5" << QDateTime();
    QTest::addRow("T between")        << "01/02/2024T10:00" << QDateTime();
    QTest::addRow("hour only")        << "01/02/2024 10" << QDateTime();
    QTest::addRow("bad date")         << "31/02/2024 10:00" << QDateTime();
}

void tst_BrFormat::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(BrFormat::parseDateTime(text, QDate(2025, 6, 15)), expected);
}

void tst_BrFormat::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::addRow("thousands")         << 1234.56 << 2 << "1.234,56";
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1,00. The expected 1,01 needs rounding on the decimal digits as written.
    QTest::addRow("half as written")   << 1.005 << 2 << "1,01";
    // Halves go away from zero on both sides, so the negative value mirrors the positive one.
    QTest::addRow("negative half")     << -1.005 << 2 << "-1,01";
    // The carry adds a digit, 999,995 becoming 1000,00, so the thousands points have to be placed
    // after rounding.
    QTest::addRow("carry to thousand") << 999.995 << 2 << "1.000,00";
    // Rounding to the even neighbour would give 2 here.
    QTest::addRow("half to units")     << 2.5 << 0 << "3";
    QTest::addRow("below a half")      << 0.49999 << 0 << "0";
    // The sign is dropped when rounding leaves just zeros, so -0,00 does not appear.
    QTest::addRow("tiny negative")     << -0.004 << 2 << "0,00";
    QTest::addRow("three decimals")    << 1234567.891 << 3 << "1.234.567,891";
    QTest::addRow("padded decimals")   << 0.5 << 4 << "0,5000";
    QTest::addRow("small")             << 0.07 << 2 << "0,07";
    QTest::addRow("very small")        << 1e-7 << 2 << "0,00";
    // 1e20 does not fit in a 64-bit integer, whose limit is about 9.2e18, so the digits cannot be
    // taken through a qint64.
    QTest::addRow("huge")              << 1e20 << 0 << "100.000.000.000.000.000.000";
    QTest::addRow("not a number")      << std::nan("") << 2 << "";
    QTest::addRow("infinity")          << std::numeric_limits<double>::infinity() << 2 << "";
}

void tst_BrFormat::formatNumber()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(BrFormat::formatNumber(value, decimals), expected);
}

void tst_BrFormat::formatInteger()
{
    QCOMPARE(BrFormat::formatInteger(0), "0");
    QCOMPARE(BrFormat::formatInteger(999), "999");
    QCOMPARE(BrFormat::formatInteger(1000), "1.000");
    QCOMPARE(BrFormat::formatInteger(-1234567), "-1.234.567");
    // The positive counterpart of this value does not fit in a qint64, so negating it first to
    // group the digits would overflow.
    QCOMPARE(BrFormat::formatInteger(std::numeric_limits<qint64>::min()), "-9.223.372.036.854.775.808");
}

void tst_BrFormat::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");
    QTest::addRow("grouped")      << "1.234,56" << true << 1234.56;
    QTest::addRow("negative")     << "-1,5" << true << -1.5;
    QTest::addRow("plus")         << " +3 " << true << 3.0;
    QTest::addRow("plain")        << "1234" << true << 1234.0;
    // The whole part may be missing; ,25 is read as 0.25.
    QTest::addRow("only decimals") << ",25" << true << 0.25;
    QTest::addRow("many decimals") << "0,1234567" << true << 0.1234567;
    // The point groups thousands, so it needs three digits after it. Refusing 1.5 avoids taking it
    // as 15 or silently as 1,5.
    QTest::addRow("point as mark") << "1.5" << false << 0.0;
    QTest::addRow("two commas")   << "1,2,3" << false << 0.0;
    QTest::addRow("letters")      << "abc" << false << 0.0;
    QTest::addRow("empty")        << "" << false << 0.0;
    QTest::addRow("exponent")     << "1e3" << false << 0.0;
    QTest::addRow("two signs")    << "--1" << false << 0.0;
    // Four hundred nines are beyond the largest double, about 1.8e308. The result must be no
    // value, not infinity.
    QTest::addRow("too large")    << QString(400, u'9') << false << 0.0;
}

void tst_BrFormat::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    const auto v = BrFormat::parseNumber(text);
    QCOMPARE(v.has_value(), valid);
    // Invalid rows carry 0.0 just to fill the column. The optional is empty there and must not be
    // read.
    if (valid)
        QCOMPARE(*v, expected);
}

QTEST_GUILESS_MAIN(tst_BrFormat)
#include "tst_BrFormat.moc"
