#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace armavelo {

// A money value (the stored layout's Currency) as a whole number of 1/10000 units in 64 bits, so
// sums and comparisons are exact.
//
// Rounding: a floating value becomes money by rounding the decimal it stands for, read at 15
// significant digits (so 2.00005 is a half, although its binary value lies a little below), to
// four decimals. Halves go to the even neighbour unless the caller asks otherwise; that is how the
// stored average cost is rounded, and every price read from a Double column goes through the same
// conversion. Text shown to the user rounds halves away from zero, as decimal formats do.
//
// Values out of the 64-bit range, and non-finite doubles, throw std::range_error; a division by
// zero throws std::domain_error.
class Money
{
public:
    enum class Rounding { HalfEven, HalfAwayFromZero };

    static constexpr int decimals = 4;
    static constexpr qint64 scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static Money fromDouble(double value, Rounding rounding = Rounding::HalfEven);
    // Optional sign, digits, at most one `decimalPoint` and digits; no thousands separators.
    // Extra decimals are rounded with `rounding`. Empty or malformed text gives no value.
    static std::optional<Money> fromText(const QString &text, QChar decimalPoint = QLatin1Char('.'),
                                         Rounding rounding = Rounding::HalfEven);

    // `value` rounded to `places` decimals by the same decimal reading as fromDouble (the stock
    // balance is kept this way with two places and halves away from zero).
    static double roundDouble(double value, int places, Rounding rounding);

    constexpr qint64 units() const { return m_units; }
    // The nearest double to the exact decimal value (what parsing its text would give).
    double toDouble() const { return double(m_units) / double(scale); }
    QVariant toVariant() const { return QVariant(toDouble()); }
    // Fixed `places` decimals (more than four pad with zeros), no thousands separator.
    QString toString(int places = decimals, QChar decimalPoint = QLatin1Char('.'),
                     Rounding rounding = Rounding::HalfAwayFromZero) const;

    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }
    Money operator*(qint64 factor) const;
    // Exact product with `factor` read at 15 significant digits, rounded to four decimals.
    Money multiplied(double factor, Rounding rounding = Rounding::HalfEven) const;
    Money divided(qint64 divisor, Rounding rounding = Rounding::HalfEven) const;

    constexpr auto operator<=>(const Money &) const = default;
    constexpr bool isZero() const { return m_units == 0; }

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}

    qint64 m_units = 0;
};

} // namespace armavelo
