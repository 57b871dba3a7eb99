#pragma once
// A money amount (also interest and fine percentages and currency quotes): a 64-bit
// integer scaled by 10,000. Datasets hold money as double; conversions round to the
// nearest 1/10,000, halves away from zero.

#include <QString>
#include <QtGlobal>
#include <cmath>
#include <compare>
#include <optional>

class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money fromInt(qint64 units) { return fromRaw(units * Scale); }
    static Money fromDouble(double value) { return fromRaw(qint64(std::llround(value * Scale))); }
    // Brazilian text: "1.234,56", "-10", "R$ 1.234,5", "(1,00)" (negative); nullopt when not a number.
    static std::optional<Money> fromText(const QString &text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    constexpr bool isZero() const { return m_raw == 0; }

    // Rounded to the given number of decimals (0 to 4), halves away from zero.
    Money rounded(int decimals = 2) const;
    // "1.234,56" (minus sign for negatives); decimals 0 to 4.
    QString toString(int decimals = 2) const;
    // "R$ 1.234,56"
    QString toCurrency() const;
    // The screens' format: "1.234,56", and "(1.234,56)" when negative.
    QString toDisplay() const;

    constexpr Money operator-() const { return fromRaw(-m_raw); }
    constexpr Money operator+(Money o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return fromRaw(m_raw - o.m_raw); }
    Money &operator+=(Money o) { m_raw += o.m_raw; return *this; }
    Money &operator-=(Money o) { m_raw -= o.m_raw; return *this; }
    constexpr Money operator*(qint64 n) const { return fromRaw(m_raw * n); }
    // Product and quotient of two scaled amounts (amount x quote, amount / quote, amount x percent),
    // rounded to the nearest 1/10,000. Division by zero raises std::domain_error.
    Money operator*(Money o) const;
    Money operator/(Money o) const;
    Money operator/(qint64 n) const;
    Money abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }

    constexpr auto operator<=>(const Money &) const = default;

private:
    qint64 m_raw = 0;
};
