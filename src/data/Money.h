#pragma once
// A money amount (also interest and fine percentages and currency quotes): a 64-bit
// integer scaled by 10,000. Datasets hold money as double; conversions round to the
// nearest 1/10,000, halves away from zero. Results beyond the 64-bit range raise
// std::overflow_error rather than wrap.

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>
#include <stdexcept>

class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money fromInt(qint64 units) { return fromRaw(checkedMul(units, Scale)); }
    // The nearest 1/10,000 of the value as written in decimal (1.00005 gives 1.0001).
    // NaN and infinities raise std::domain_error; values beyond the range std::overflow_error.
    static Money fromDouble(double value);
    // Brazilian text: "1.234,56", "-10", "R$ 1.234,5", "(1,00)" (negative); nullopt when not a number.
    static std::optional<Money> fromText(const QString &text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    constexpr bool isZero() const { return m_raw == 0; }

    // Rounded to the given number of decimals (0 to 4), halves away from zero.
    Money rounded(int decimals = 2) const;
    // "1.234,56" (minus sign for negatives); decimals 0 to 4.
    QString toString(int decimals = 2) const;
    // "R$ 1.234,56", "-R$ 1.234,56"
    QString toCurrency() const;
    // The screens' format: "1.234,56", and "(1.234,56)" when negative.
    QString toDisplay() const;

    constexpr Money operator-() const { return fromRaw(checkedMul(m_raw, -1)); }
    constexpr Money operator+(Money o) const { return fromRaw(checkedAdd(m_raw, o.m_raw)); }
    constexpr Money operator-(Money o) const { return fromRaw(checkedSub(m_raw, o.m_raw)); }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    constexpr Money operator*(qint64 n) const { return fromRaw(checkedMul(m_raw, n)); }
    // Product and quotient of two scaled amounts (amount x quote, amount / quote, amount x percent),
    // rounded to the nearest 1/10,000. Division by zero raises std::domain_error.
    Money operator*(Money o) const;
    Money operator/(Money o) const;
    Money operator/(qint64 n) const;
    // Amount x a factor held as double (a quote or rate read from a dataset), the factor taken as
    // written in decimal and the product rounded to the nearest 1/10,000.
    Money times(double factor) const;
    constexpr Money abs() const { return m_raw < 0 ? -*this : *this; }

    constexpr auto operator<=>(const Money &) const = default;

private:
    static constexpr qint64 checkedAdd(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_add_overflow(a, b, &r))
            throw std::overflow_error("Money: valor fora do limite");
        return r;
    }
    static constexpr qint64 checkedSub(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            throw std::overflow_error("Money: valor fora do limite");
        return r;
    }
    static constexpr qint64 checkedMul(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            throw std::overflow_error("Money: valor fora do limite");
        return r;
    }

    qint64 m_raw = 0;
};
