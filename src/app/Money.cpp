#include "Money.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace armavelo {

namespace {

using Wide = __int128;

constexpr int maxPower = 38; // 10^38 still fits in 128 bits

Wide power10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Exact powers of ten as doubles (10^22 is the last one a double holds exactly).
double power10Double(int n)
{
    static const double table[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n <= 22 ? table[n] : std::pow(10.0, n);
}

Wide magnitude(Wide v)
{
    return v < 0 ? -v : v;
}

// n / d (d > 0) rounded to a whole number.
Wide divideRounded(Wide n, Wide d, Money::Rounding rounding)
{
    Wide q = n / d;
    const Wide remainder = magnitude(n % d);
    if (remainder == 0)
        return q;
    const Wide twice = 2 * remainder;
    const bool away = twice > d || (twice == d && (rounding == Money::Rounding::HalfAwayFromZero || q % 2 != 0));
    if (away)
        q += n < 0 ? -1 : 1;
    return q;
}

// n × 10^shift, rounded when shift is negative; no value when it leaves the 64-bit range by far.
std::optional<Wide> scaled(Wide n, int shift, Money::Rounding rounding)
{
    if (shift >= 0) {
        if (n == 0)
            return Wide(0);
        // Anything above 64 bits is out of range anyway; checking first keeps the product in 128.
        if (shift > 19 || magnitude(n) > Wide(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return n * power10(shift);
    }
    if (-shift > maxPower)
        return Wide(0); // every caller's n is below 10^37, so this rounds to zero
    return divideRounded(n, power10(-shift), rounding);
}

qint64 narrow(std::optional<Wide> v)
{
    if (!v || *v > Wide(std::numeric_limits<qint64>::max()) || *v < Wide(std::numeric_limits<qint64>::min()))
        throw std::range_error("money value out of range");
    return qint64(*v);
}

// A finite double read at 15 significant digits: digits × 10^exponent. Fifteen digits give back
// every decimal of up to 15 digits that was stored as a double, and hide the binary noise of sums.
struct Decimal
{
    Wide digits = 0;
    int exponent = 0;
};

Decimal decimal15(double value)
{
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
    Decimal d;
    bool negative = false;
    const char *p = text;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits = d.digits * 10 + (*p - '0');
    }
    int exponent = 0;
    std::from_chars(*p == 'e' && p[1] == '+' ? p + 2 : p + 1, result.ptr, exponent);
    d.exponent = exponent - 14;
    if (negative)
        d.digits = -d.digits;
    return d;
}

// value × 10^places rounded by the decimal reading above.
std::optional<Wide> roundedScaled(double value, int places, Money::Rounding rounding)
{
    // Fast path: far enough from a half that the 15-digit decimal and the binary value agree
    // (their difference is below 6e-15 of the value, the product's error below 2e-16).
    const double y = value * power10Double(places);
    if (std::fabs(y) < 4e15) {
        const double nearest = std::round(y);
        if (std::fabs(y - nearest) < 0.5 - (std::fabs(y) * 1e-14 + 1e-9))
            return Wide(qint64(nearest));
    }
    const Decimal d = decimal15(value);
    return scaled(d.digits, d.exponent + places, rounding);
}

} // namespace

Money Money::fromDouble(double value, Rounding rounding)
{
    if (!std::isfinite(value))
        throw std::range_error("money value is not a number");
    return Money(narrow(roundedScaled(value, decimals, rounding)));
}

double Money::roundDouble(double value, int places, Rounding rounding)
{
    if (!std::isfinite(value))
        return value;
    const std::optional<Wide> units = roundedScaled(value, places, rounding);
    // Beyond 2^53 a double has no decimals left to round.
    if (!units || magnitude(*units) >= (Wide(1) << 53))
        return value;
    // Adding 0.0 turns a negative zero into zero.
    return double(qint64(*units)) / power10Double(places) + 0.0;
}

std::optional<Money> Money::fromText(const QString &text, QChar decimalPoint, Rounding rounding)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    Wide n = 0;
    bool anyDigit = false;
    int fraction = -1; // digits after the decimal point, -1 before it
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == decimalPoint && fraction < 0) {
            fraction = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        anyDigit = true;
        n = n * 10 + c.digitValue();
        if (n > power10(36))
            return std::nullopt;
        if (fraction >= 0 && ++fraction > maxPower)
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    const std::optional<Wide> units = scaled(negative ? -n : n, decimals - qMax(0, fraction), rounding);
    if (!units || *units > Wide(std::numeric_limits<qint64>::max()) ||
        *units < Wide(std::numeric_limits<qint64>::min()))
        return std::nullopt;
    return Money(qint64(*units));
}

QString Money::toString(int places, QChar decimalPoint, Rounding rounding) const
{
    places = qMax(0, places);
    Wide v = m_units;
    int shown = places;
    if (places < decimals) {
        v = divideRounded(v, power10(decimals - places), rounding);
    } else {
        shown = decimals;
    }
    const Wide divisor = power10(shown);
    const Wide whole = magnitude(v) / divisor;
    const Wide fraction = magnitude(v) % divisor;
    QString result = v < 0 ? QStringLiteral("-") : QString();
    result += QString::number(qulonglong(whole));
    if (places > 0) {
        result += decimalPoint;
        result += QString::number(qulonglong(fraction)).rightJustified(shown, QLatin1Char('0'));
        result += QString(places - shown, QLatin1Char('0'));
    }
    return result;
}

Money Money::operator+(Money other) const
{
    qint64 r;
    if (__builtin_add_overflow(m_units, other.m_units, &r))
        throw std::range_error("money value out of range");
    return Money(r);
}

Money Money::operator-(Money other) const
{
    qint64 r;
    if (__builtin_sub_overflow(m_units, other.m_units, &r))
        throw std::range_error("money value out of range");
    return Money(r);
}

Money Money::operator-() const
{
    return Money() - *this;
}

Money Money::operator*(qint64 factor) const
{
    qint64 r;
    if (__builtin_mul_overflow(m_units, factor, &r))
        throw std::range_error("money value out of range");
    return Money(r);
}

Money Money::multiplied(double factor, Rounding rounding) const
{
    if (!std::isfinite(factor))
        throw std::range_error("money factor is not a number");
    const Decimal d = decimal15(factor);
    return Money(narrow(scaled(Wide(m_units) * d.digits, d.exponent, rounding)));
}

Money Money::divided(qint64 divisor, Rounding rounding) const
{
    if (divisor == 0)
        throw std::domain_error("money divided by zero");
    const Wide n = divisor < 0 ? -Wide(m_units) : Wide(m_units);
    return Money(narrow(divideRounded(n, magnitude(Wide(divisor)), rounding)));
}

} // namespace armavelo
