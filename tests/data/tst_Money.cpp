/*
 * Checks Money, an amount held as a 64-bit count of ten-thousandths (12340000 is 1234), along with
 * the parser for bank statement amounts and the splitting of totals into instalments. Each
 * table-driven test has a _data slot that fills rows with inputs and the expected raw count, and
 * its partner slot fetches one row at a time and compares. Raw integers are the common yardstick,
 * so a row pins the exact rounding and not merely a close value. Rounding goes half away from zero
 * throughout, overflow raises, and text that cannot be read gives an empty result.
 */
#include "data/Money.h"
#include "data/MoneyRound.h"
#include "data/StatementAmount.h"

#include <QLocale>
#include <QTest>
#include <limits>

namespace {
// The limits are not symmetric: Max is 922.337.203.685.477,5807 and Min is
// -922.337.203.685.477,5808. Negation, abs and parsing each need a case for that one extra unit
// below zero.
constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();
}

// Qt Test finds the slots by name: X_data runs first to build the table, then X runs once per row.
// Renaming one without the other breaks the pair, and QFETCH names and types must match the
// columns added.
class tst_Money : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fromDouble_data();
    void fromDouble();
    void fromDoubleRefusesWhatItCannotHold();
    void arithmetic_data();
    void arithmetic();
    void overflowAndDivisionByZeroRaise();
    void rounded_data();
    void rounded();
    void formats_data();
    void formats();
    void fromText_data();
    void fromText();
    void fromStatementText_data();
    void fromStatementText();
    void dividirEmParcelas_data();
    void dividirEmParcelas();
    void dividirLinhasEmParcelas();
};

// Runs once before the other slots. American marks are the reverse of the expected texts, so a
// format that took its marks from the default locale would give 1,234.56 where the rows want
// 1.234,56.
void tst_Money::initTestCase()
{
    // Formats must not follow the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_Money::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");
    QTest::addRow("zero")                       << 0.0 << qint64(0);
    QTest::addRow("negative zero")              << -0.0 << qint64(0);
    QTest::addRow("whole")                      << 1234.0 << qint64(12340000);
    // 0.1 + 0.2 is slightly more than 0.3 in binary; the noise lies far below a ten-thousandth and
    // has to vanish, leaving 3000.
    QTest::addRow("sum with binary noise")      << 0.1 + 0.2 << qint64(3000);
    // Halves are judged on the decimal number as written: 1.00005 is 10000.5 units and becomes
    // 10001, even though a double cannot hold 1.00005 exactly.
    QTest::addRow("half up")                    << 1.00005 << qint64(10001);
    QTest::addRow("half away from zero, neg")   << -1.00005 << qint64(-10001);
    QTest::addRow("smallest half")              << 0.00005 << qint64(1);
    QTest::addRow("smallest half, negative")    << -0.00005 << qint64(-1);
    // 0.0000499999 is 0.499999 of a unit. It must give 0, so a tolerance for binary noise cannot
    // be so wide that it lifts this value to a half.
    QTest::addRow("just below half")            << 0.0000499999 << qint64(0);
    QTest::addRow("written 1.005 stays 1.005")  << 1.005 << qint64(10050);
    QTest::addRow("large half")                 << 123456789.12345 << qint64(1234567891235);
    QTest::addRow("large negative half")        << -98765432109.87655 << qint64(-987654321098766);
    QTest::addRow("near the limit")             << 900000000000000.0 << qint64(9000000000000000000);
    // 922337203685477 times 10000 is 9223372036854770000, which is 5807 units short of Max, so
    // whole numbers this large still fit on either side of zero.
    QTest::addRow("near the negative limit")    << -922337203685477.0 << qint64(-9223372036854770000);
}

void tst_Money::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, raw);
    // The round trip below is limited to raw counts under 2^52, about 4.5e15, which leaves out
    // just the two rows near the limits. Min itself must not become a row here, since std::abs
    // cannot represent its magnitude.
    QCOMPARE(Money::fromDouble(value).raw(), raw);
    // Whatever fits in a double's precision comes back unchanged.
    if (std::abs(raw) < (qint64(1) << 52))
        QCOMPARE(Money::fromDouble(Money::fromRaw(raw).toDouble()).raw(), raw);
}

// Two kinds of refusal are kept apart: domain_error for input that is no finite number,
// overflow_error for a finite one out of range. Neither type derives from the other, so raising
// the wrong one fails the check.
void tst_Money::fromDoubleRefusesWhatItCannotHold()
{
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Money::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Money::fromDouble(std::numeric_limits<double>::infinity()));
    // One whole unit more than the last row that fits: 9223372036854780000 raw is 4193 past Max.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromDouble(922337203685478.0));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromDouble(-1e300));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Money::fromInt(1).times(std::numeric_limits<double>::quiet_NaN()));
}

// The sums are worked out while the table is being built, so an operator that throws does so here
// and not in arithmetic(), which merely compares the finished result.
void tst_Money::arithmetic_data()
{
    QTest::addColumn<Money>("result");
    QTest::addColumn<qint64>("raw");
    const Money ten = Money::fromInt(10);
    const Money tiny = Money::fromRaw(1);
    QTest::addRow("sum")                          << ten + Money::fromRaw(5) << qint64(100005);
    QTest::addRow("difference below zero")        << tiny - ten << qint64(-99999);
    QTest::addRow("times integer")                << Money::fromRaw(-12345) * 3 << qint64(-37035);
    // Both factors carry the scale of 10000, so the product has to be divided by it once: 100000 *
    // 3333 / 10000 = 33330.
    QTest::addRow("amount x quote")               << ten * Money::fromRaw(3333) << qint64(33330);
    // 1 * 5000 / 10000 is exactly half a unit and goes to 1; with 4999, two rows down, it is below
    // half and goes to 0.
    QTest::addRow("product half away from zero")  << tiny * Money::fromRaw(5000) << qint64(1);
    QTest::addRow("negative product half")        << -tiny * Money::fromRaw(5000) << qint64(-1);
    QTest::addRow("product below half")           << tiny * Money::fromRaw(4999) << qint64(0);
    // The intermediate Max * 10000 needs more than 64 bits although the result is Max again.
    // Multiplying in plain qint64 would overflow before the scale is divided out.
    QTest::addRow("product past 64 bits inside")  << Money::fromRaw(Max) * Money::fromInt(1) << Max;
    QTest::addRow("third")                        << ten / Money::fromInt(3) << qint64(33333);
    // The dividend is scaled up before dividing: 200000 * 10000 / 30000 = 66666.67, rounded to
    // 66667. The next two rows show that the sign of either operand leaves the rounding of the
    // magnitude alone.
    QTest::addRow("two thirds rounds up")         << Money::fromInt(20) / Money::fromInt(3) << qint64(66667);
    QTest::addRow("negative two thirds")          << Money::fromInt(-20) / Money::fromInt(3) << qint64(-66667);
    QTest::addRow("divided by negative")          << Money::fromInt(20) / Money::fromInt(-3) << qint64(-66667);
    // Dividing by a plain integer needs no scaling but still rounds: 5 / 2 = 2.5 gives 3, where
    // C++ integer division would give 2.
    QTest::addRow("half by integer")              << Money::fromRaw(5) / 2 << qint64(3);
    QTest::addRow("negative half by integer")     << Money::fromRaw(-5) / 2 << qint64(-3);
    QTest::addRow("limit by integer")             << Money::fromRaw(Min) / 2 << Min / 2;
    QTest::addRow("times decimal quote")          << Money::fromInt(100).times(1.1) << qint64(1100000);
    // 5 * 0.3 counts as 1.5 and gives 2. The double nearest to 0.3 lies just under it, so rounding
    // the exact binary product would give 1.
    QTest::addRow("times factor, half as written") << Money::fromRaw(5).times(0.3) << qint64(2);
    QTest::addRow("times negative factor")        << Money::fromRaw(5).times(-0.3) << qint64(-2);
    // Factors far outside the range of an amount are legal as long as the result fits: this one
    // shrinks to 0, and 1e15 in the next row turns a single unit into 1e15 units.
    QTest::addRow("times tiny factor")            << Money::fromInt(1).times(1e-40) << qint64(0);
    QTest::addRow("times large factor")           << Money::fromRaw(1).times(1e15) << qint64(1000000000000000);
    QTest::addRow("abs")                          << Money::fromRaw(-7).abs() << qint64(7);
    QTest::addRow("limits meet")                  << Money::fromRaw(Max) + Money::fromRaw(Min) << qint64(-1);
}

void tst_Money::arithmetic()
{
    QFETCH(Money, result);
    QFETCH(qint64, raw);
    QCOMPARE(result.raw(), raw);
}

// Every operation is pushed just past a limit. Signed overflow is undefined in C++, so a check has
// to come before the built-in operation and cannot rely on looking at its result.
void tst_Money::overflowAndDivisionByZeroRaise()
{
    const Money max = Money::fromRaw(Max);
    const Money min = Money::fromRaw(Min);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max + Money::fromRaw(1));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, min - Money::fromRaw(1));
    // The magnitude of Min is one more than Max, so it has no positive counterpart; abs() and
    // division by -1 meet the same wall.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, -min);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, min.abs());
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max * 2);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max * Money::fromInt(2));
    // 5000 raw is 0.5, so this division doubles the amount and can overflow just like a product.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max / Money::fromRaw(5000));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, min / -1);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max.times(1.5));
    // Max / 1000 fits in a qint64, but scaling it by 10000 makes it about ten times Max, so
    // fromInt has to check its own multiplication.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromInt(Max / 1000));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, max / Money());
    QVERIFY_THROWS_EXCEPTION(std::domain_error, max / 0);
    Money sum = max;
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, sum += Money::fromRaw(1));
    QCOMPARE(sum, max);  // a failed sum leaves the amount as it was
    QVERIFY(min < Money() && Money() < max && Money::fromRaw(1) > Money::fromRaw(-1));
}

void tst_Money::rounded_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("expected");
    // Two decimals means steps of 100 units: 10050 is 100.5 steps and goes to 101, hence 10100,
    // while 10049 stays at 100 steps.
    QTest::addRow("1,005 to cents")       << qint64(10050) << 2 << qint64(10100);
    QTest::addRow("-1,005 to cents")      << qint64(-10050) << 2 << qint64(-10100);
    QTest::addRow("1,0049 to cents")      << qint64(10049) << 2 << qint64(10000);
    QTest::addRow("2,5 to units")         << qint64(25000) << 0 << qint64(30000);
    QTest::addRow("-2,5 to units")        << qint64(-25000) << 0 << qint64(-30000);
    QTest::addRow("four decimals as is")  << qint64(-12345) << 4 << qint64(-12345);
    QTest::addRow("one decimal, half")    << qint64(12500) << 1 << qint64(13000);
    // Max ends in 5807, and the last 7 units are less than half a cent, so rounding goes down and
    // still fits. Min ends in 5808 and likewise moves 8 units toward zero.
    QTest::addRow("limit to cents")       << Max << 2 << Max - 7;
    QTest::addRow("negative limit, cents") << Min << 2 << Min + 8;
}

void tst_Money::rounded()
{
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(qint64, expected);
    QCOMPARE(Money::fromRaw(raw).rounded(decimals).raw(), expected);
    // Does not depend on the row. To whole units, the 5807 left over in Max is more than half, and
    // the next unit up no longer fits.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromRaw(Max).rounded(0));
}

void tst_Money::formats_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("display");
    QTest::addRow("zero")             << qint64(0) << 2 << "0,00" << "R$ 0,00" << "0,00";
    QTest::addRow("hundreds")         << qint64(9990000) << 2 << "999,00" << "R$ 999,00" << "999,00";
    QTest::addRow("thousands")        << qint64(12345600) << 2 << "1.234,56" << "R$ 1.234,56" << "1.234,56";
    // The minus goes before the currency symbol, and the display form uses parentheses in its
    // place.
    QTest::addRow("negative")         << qint64(-12345600) << 2 << "-1.234,56" << "-R$ 1.234,56" << "(1.234,56)";
    QTest::addRow("millions")         << qint64(10000000000) << 2 << "1.000.000,00" << "R$ 1.000.000,00" << "1.000.000,00";
    QTest::addRow("rounds half up")   << qint64(10050) << 2 << "1,01" << "R$ 1,01" << "1,01";
    // The sign is decided after rounding: -49 units is under half a cent, so the text is a plain
    // zero with neither minus nor parentheses.
    QTest::addRow("tiny negative is zero") << qint64(-49) << 2 << "0,00" << "R$ 0,00" << "0,00";
    QTest::addRow("four decimals")    << qint64(1) << 4 << "0,0001" << "R$ 0,00" << "0,00";
    // The decimals argument governs toString alone; currency and display keep two places, so 2,5
    // shows as 3 in one and 2,50 in the others.
    QTest::addRow("no decimals")      << qint64(25000) << 0 << "3" << "R$ 2,50" << "2,50";
    QTest::addRow("int64 maximum")    << Max << 4 << "922.337.203.685.477,5807" << "R$ 922.337.203.685.477,58"
                                      << "922.337.203.685.477,58";
    QTest::addRow("int64 minimum")    << Min << 4 << "-922.337.203.685.477,5808" << "-R$ 922.337.203.685.477,58"
                                      << "(922.337.203.685.477,58)";
    // Rounded up, this text stands for a number that no Money can hold, and rounded(0) throws on
    // the same amount. toString must therefore round without building a Money from the result.
    QTest::addRow("maximum, no decimals") << Max << 0 << "922.337.203.685.478" << "R$ 922.337.203.685.477,58"
                                          << "922.337.203.685.477,58";
}

void tst_Money::formats()
{
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(QString, currency);
    QFETCH(QString, display);
    const Money m = Money::fromRaw(raw);
    QCOMPARE(m.toString(decimals), text);
    QCOMPARE(m.toCurrency(), currency);
    QCOMPARE(m.toDisplay(), display);
    // Every format reads back; four decimals exactly.
    QCOMPARE(Money::fromText(m.toString(4)).value(), m);
    // Currency and display text carry two decimals, so what reads back is the amount rounded to
    // cents: 25000 returns whole, but 1 returns as 0.
    QCOMPARE(Money::fromText(m.toCurrency()).value(), m.rounded(2));
    QCOMPARE(Money::fromText(m.toDisplay()).value(), m.rounded(2));
}

// This reader is strict: a comma is the decimal mark, and points may only separate full groups of
// three. The text must be valid as a whole, with no reading of a good prefix.
void tst_Money::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw");
    QTest::addRow("grouped")               << "1.234,56" << true << qint64(12345600);
    QTest::addRow("ungrouped")             << "1234,56" << true << qint64(12345600);
    QTest::addRow("millions")              << "12.345.678" << true << qint64(123456780000);
    QTest::addRow("minus")                 << "-10" << true << qint64(-100000);
    QTest::addRow("plus")                  << "+10" << true << qint64(100000);
    QTest::addRow("currency")              << "R$ 1.234,5" << true << qint64(12345000);
    QTest::addRow("currency, sign inside") << "R$ -1,00" << true << qint64(-10000);
    QTest::addRow("currency, sign before") << "-R$ 1,00" << true << qint64(-10000);
    QTest::addRow("currency, no blank")    << "R$1,00" << true << qint64(10000);
    QTest::addRow("currency, hard blank")  << QString::fromUtf8("R$\u00a01,00") << true << qint64(10000);
    QTest::addRow("parentheses")           << "(1,00)" << true << qint64(-10000);
    QTest::addRow("parenthesised currency") << "(R$ 1.000,00)" << true << qint64(-10000000);
    QTest::addRow("blanks around")         << "  12 " << true << qint64(120000);
    QTest::addRow("only decimals")         << ",5" << true << qint64(5000);
    QTest::addRow("comma at end")          << "5," << true << qint64(50000);
    QTest::addRow("leading zeros")         << "007,50" << true << qint64(75000);
    // Digits beyond the fourth decimal are accepted and rounded, half away from zero, instead of
    // making the text invalid.
    QTest::addRow("fifth decimal half")    << "0,00005" << true << qint64(1);
    QTest::addRow("negative fifth half")   << "-0,00005" << true << qint64(-1);
    QTest::addRow("below half")            << "0,0000499999" << true << qint64(0);
    QTest::addRow("minus zero")            << "-0,00" << true << qint64(0);
    QTest::addRow("maximum")               << "922.337.203.685.477,5807" << true << Max;
    // The digits alone are one unit too large for a positive qint64, so the sign must be taken
    // into account before the range is checked.
    QTest::addRow("minimum")               << "-922.337.203.685.477,5808" << true << Min;
    QTest::addRow("empty")                 << "" << false << qint64(0);
    QTest::addRow("blank")                 << "   " << false << qint64(0);
    QTest::addRow("letters")               << "abc" << false << qint64(0);
    QTest::addRow("digits then letters")   << "12abc" << false << qint64(0);
    QTest::addRow("two commas")            << "1,2,3" << false << qint64(0);
    // Refused rather than guessed at, since reading the point as either mark could be wrong by a
    // factor of ten or more.
    QTest::addRow("point as decimal mark") << "1.5" << false << qint64(0);
    QTest::addRow("american form")         << "1,234.56" << false << qint64(0);
    QTest::addRow("short group")           << "12.34,5" << false << qint64(0);
    QTest::addRow("long group")            << "1.2345" << false << qint64(0);
    QTest::addRow("point at start")        << ".500" << false << qint64(0);
    QTest::addRow("blank inside")          << "1 000" << false << qint64(0);
    QTest::addRow("two signs")             << "--1" << false << qint64(0);
    // Parentheses already mean minus, so a sign inside them would be a second one.
    QTest::addRow("sign in parentheses")   << "(-1)" << false << qint64(0);
    QTest::addRow("sign twice around R$")  << "-R$ -1" << false << qint64(0);
    QTest::addRow("open parenthesis")      << "(1,00" << false << qint64(0);
    QTest::addRow("exponent")              << "1e3" << false << qint64(0);
    QTest::addRow("only the symbol")       << "R$" << false << qint64(0);
    QTest::addRow("only a sign")           << "-" << false << qint64(0);
    QTest::addRow("only a comma")          << "," << false << qint64(0);
    QTest::addRow("other script digits")   << QString::fromUtf8("\u0661\u0662") << false << qint64(0);
    QTest::addRow("past the maximum")      << "922.337.203.685.477,5808" << false << qint64(0);
    QTest::addRow("past the minimum")      << "-922.337.203.685.477,5809" << false << qint64(0);
    QTest::addRow("far too long")          << QString(40, u'9') << false << qint64(0);
}

void tst_Money::fromText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    const auto m = Money::fromText(text);
    // A mismatch returns from the test here, so the raw value is read just when there is one. The
    // 0 in the invalid rows is filler and is not compared.
    QCOMPARE(m.has_value(), valid);
    if (valid)
        QCOMPARE(m->raw(), raw);
}

// Statement text comes in several national forms, so the caller says how to read a mark that
// stands alone. Decimal takes it as the decimal mark in every case; Comma and Point name the
// expected decimal mark, and the other mark then separates thousands if exactly three digits
// follow a leading digit group.
void tst_Money::fromStatementText_data()
{
    using L = StatementAmount::LoneMark;
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lone");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw");
    // The enum travels as an int column and is cast back in fromStatementText(). The name goes
    // through "%s" because addRow treats its first argument as a printf format.
    auto row = [](const char *name, const char *text, L lone, bool valid, qint64 raw) {
        QTest::addRow("%s", name) << QString::fromUtf8(text) << int(lone) << valid << raw;
    };
    // Both marks: the last one is decimal, whatever the lone rule.
    row("brazilian, ofx", "1.234,56", L::Decimal, true, 12345600);
    row("american, ofx", "1,234.56", L::Decimal, true, 12345600);
    row("american, text", "1,234.56", L::Comma, true, 12345600);
    row("brazilian, qif", "1.234,56", L::Point, true, 12345600);
    row("millions with both", "1.234.567,89", L::Comma, true, 12345678900);
    row("decimal mark twice", "1,234.56.7", L::Decimal, false, 0);
    // The point comes last and so is decimal, which leaves 1,23 as the whole part; its group has
    // two digits and the text is refused.
    row("decimal before thousands", "1,23.456", L::Comma, false, 0);
    // One mark repeated separates thousands.
    row("points repeated", "1.234.567", L::Decimal, true, 12345670000);
    row("commas repeated", "1,234,567", L::Point, true, 12345670000);
    row("bad groups repeated", "12.34.56", L::Comma, false, 0);
    row("empty group", "12..50", L::Comma, false, 0);
    // A lone mark.
    row("ofx point", "-1250.75", L::Decimal, true, -12507500);
    row("ofx comma", "-80,00", L::Decimal, true, -800000);
    // The same text gives two amounts: 1.234 is 12340 raw here, but 12340000 under Comma, where
    // three digits after a point mean thousands.
    row("ofx three digits", "1.234", L::Decimal, true, 12340);
    row("text comma", "12,5", L::Comma, true, 125000);
    row("text point, three digits", "1.234", L::Comma, true, 12340000);
    row("text point, two digits", "1234.56", L::Comma, true, 12345600);
    row("text point, four digits", "1.2345", L::Comma, true, 12345);
    // Three digits follow the point, but there is nothing before it to group, so it is decimal:
    // 0.123 is 1230 raw.
    row("text point at start", ".123", L::Comma, true, 1230);
    row("text comma, three digits", "1,234", L::Comma, true, 12340);
    row("qif comma, three digits", "1,234", L::Point, true, 12340000);
    row("qif comma, two digits", "-45,00", L::Point, true, -450000);
    row("qif point", "-45.00", L::Point, true, -450000);
    // Signs and symbols.
    row("currency, minus before", "-R$ 50,00", L::Comma, true, -500000);
    row("currency, minus inside", "R$ -50,00", L::Comma, true, -500000);
    row("parentheses", "(50,00)", L::Comma, true, -500000);
    // A final D makes the amount negative and a final C leaves it positive, in either case of D
    // and with or without a blank before it.
    row("final D", "50,00 D", L::Comma, true, -500000);
    row("final d", "50,00d", L::Comma, true, -500000);
    row("final C", "50,00 C", L::Comma, true, 500000);
    row("minus after", "50,00-", L::Comma, true, -500000);
    row("plus before", "+50", L::Comma, true, 500000);
    row("blanks and hard blanks", " 1 234,5\u00a0", L::Comma, true, 12345000);
    row("lower-case symbol", "r$ 10", L::Comma, true, 100000);
    // At most one sign marker is accepted, even when two of them agree.
    row("two markers", "-50,00 D", L::Comma, false, 0);
    row("sign inside parentheses", "(-50)", L::Comma, false, 0);
    row("sign twice", "--5", L::Comma, false, 0);
    row("sign only", "-", L::Comma, false, 0);
    row("mark only", ".", L::Decimal, false, 0);
    row("empty", "", L::Comma, false, 0);
    row("letters", "dez reais", L::Decimal, false, 0);
    row("exponent", "1e3", L::Decimal, false, 0);
    row("other script digits", "\u0661\u0662", L::Comma, false, 0);
    // Rounding and range.
    row("fifth decimal", "0,00005", L::Comma, true, 1);
    row("maximum", "922.337.203.685.477,5807", L::Comma, true, std::numeric_limits<qint64>::max());
    row("past the maximum", "922337203685477.5808", L::Decimal, false, 0);
    row("many digits", "99999999999999999999999999999999999999", L::Decimal, false, 0);
    // Length alone is no reason to refuse: leading zeros add nothing to the value, unlike the long
    // run of nines above.
    row("many leading zeros", "0000000000000000000000000000001,5", L::Comma, true, 15000);
}

void tst_Money::fromStatementText()
{
    QFETCH(QString, text);
    QFETCH(int, lone);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    const auto m = StatementAmount::parse(text, StatementAmount::LoneMark(lone));
    QCOMPARE(m.has_value(), valid);
    if (valid)
        QCOMPARE(m->raw(), raw);
}

// Values in cents; every division adds up to its total.
void tst_Money::dividirEmParcelas_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<qint64>>("esperado");
    // Each part is the total divided by n, cut to whole cents, and the last part takes what is
    // left: 3333 + 3333 leaves 3334.
    QTest::addRow("100,00 em 3") << qint64(10000) << 3 << QList<qint64>{3333, 3333, 3334};
    QTest::addRow("200,00 em 3") << qint64(20000) << 3 << QList<qint64>{6666, 6666, 6668};
    QTest::addRow("100,00 em 4") << qint64(10000) << 4 << QList<qint64>{2500, 2500, 2500, 2500};
    QTest::addRow("0,05 em 2") << qint64(5) << 2 << QList<qint64>{2, 3};
    // 2 / 3 cuts to 0, so the last part carries the full amount and the earlier ones are zero, yet
    // all n parts are present.
    QTest::addRow("0,02 em 3") << qint64(2) << 3 << QList<qint64>{0, 0, 2};
    // Cutting goes toward zero for negative totals too: twice -3333 leaves -3334.
    QTest::addRow("negativo") << qint64(-10000) << 3 << QList<qint64>{-3333, -3333, -3334};
    QTest::addRow("uma") << qint64(1234) << 1 << QList<qint64>{1234};
    QTest::addRow("nenhuma") << qint64(1234) << 0 << QList<qint64>{};
}

void tst_Money::dividirEmParcelas()
{
    QFETCH(qint64, total);
    QFETCH(int, n);
    QFETCH(QList<qint64>, esperado);
    // One cent is 100 raw units, hence the factor going in and the division coming out. That
    // division would hide a fraction of a cent, which the remainder check further down catches.
    QList<qint64> centavos;
    for (const Money &m : DividirEmParcelas(Money::fromRaw(total * 100), n))
        centavos << m.raw() / 100;
    QCOMPARE(centavos, esperado);
    // A total with a fraction of a cent is taken to the cent first: still whole cents.
    const QList<Money> partes = DividirEmParcelas(Money::fromRaw(1000050), 3);
    Money soma;
    for (const Money &m : partes) {
        QCOMPARE(m.raw() % 100, 0);
        soma += m;
    }
    // 1000050 is 100,005 and rounds to 100,01 before the split, so the parts add up to 1000100 and
    // not to the amount passed in.
    QCOMPARE(soma, Money::fromRaw(1000100));
}

void tst_Money::dividirLinhasEmParcelas()
{
    const auto reais = [](double v) { return Money::fromDouble(v); };
    // The outer list runs over instalments and the inner one over lines. Each line is split on its
    // own, so 40 gives 13.33, 13.33 and 13.34, and the leftover cent falls in the last instalment.
    const QList<QList<Money>> partes = DividirLinhasEmParcelas({reais(60), reais(40)}, 3);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separate macro arguments.
    QCOMPARE(partes, (QList<QList<Money>>{{reais(20), reais(13.33)}, {reais(20), reais(13.33)},
                                           {reais(20), reais(13.34)}}));
    QVERIFY(DividirLinhasEmParcelas({reais(60)}, 0).isEmpty());
}

// Runs the slots under a QCoreApplication, with no display needed. The moc include has to follow
// the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(tst_Money)
#include "tst_Money.moc"
