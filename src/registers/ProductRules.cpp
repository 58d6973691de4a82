/*
 * Does the product register's price, margin and package arithmetic. The sale price goes through
 * Money's rounding. The margin is worked back from a price in 128-bit integers with halves-to-even
 * division, so no double rounding enters it. Package texts are parsed into a stock and formatted
 * back, with the units per package rounded to whole numbers.
 */
#include "ProductRules.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace armavelo {

namespace {

using Wide = __int128;

// numerator / denominator rounded to the nearest whole number, halves to even.
Wide divideHalfEven(Wide numerator, Wide denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    // Truncation toward zero is turned into floor division, so the remainder lies in [0,
    // denominator): -7/2 gives -3 rem -1, adjusted to -4 rem 1.
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    const Wide twice = remainder * 2;
    // Ties go to the even quotient: 5/2 is 2 rem 1, a tie, and stays 2; 7/2 is 3 rem 1 and becomes
    // 4.
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += 1;
    return quotient;
}

Wide powerOfTen(int exponent)
{
    Wide p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

// A whole number as the platform's integer conversion reads it.
std::optional<qint64> wholeNumber(const QString &text)
{
    // At most 10 digits keeps toLongLong within 64 bits; the check below then limits the value to
    // 32 bits.
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d{1,10}$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const qint64 value = text.toLongLong();
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

QString notWhole(const QString &part)
{
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(part);
}

} // namespace

std::optional<Money> ProductRules::precoVenda(double preco, const DecimalText &margem)
{
    try {
        // cost × (1 + m / 100) in one product, so the sum is rounded once (halves to even).
        return Money::fromDouble(preco).multiplied(1.0 + margem.toDouble() / 100.0);
    } catch (const std::range_error &) {
        return std::nullopt;
    }
}

std::optional<int> ProductRules::percLucro(double preco, const DecimalText &precoVenda)
{
    Wide cost = 0;
    try {
        // units() is the cost in ten-thousandths, as the formula below takes it.
        cost = Money::fromDouble(preco).units();
    } catch (const std::range_error &) {
        return std::nullopt;
    }
    if (cost == 0)
        return std::nullopt;
    // r in hundredths: v × 100 / (cost / 10^4) × 100 = V × 10^8 / (10^s × cost).
    const Wide hundredths =
        divideHalfEven(Wide(precoVenda.mantissa) * powerOfTen(8), powerOfTen(precoVenda.scale) * cost);
    // Cost 10.00 is 100000 units; a price typed "12.5" (mantissa 125, scale 1) gives 125×10^8 /
    // (10×100000) = 12500 hundredths, and (12500 − 10000) / 100 = 25.
    const Wide margin = divideHalfEven(hundredths - 10000, 100);
    if (margin < std::numeric_limits<qint16>::min() || margin > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return int(margin);
}

ProductRules::PackageEntry ProductRules::quantidadeDoPacote(const QString &text, double qtdPacote)
{
    const double perPackage = std::nearbyint(qtdPacote);
    PackageEntry entry;
    // Each part that is not a whole number records its error in entry and the caller returns at
    // once, so ok stays false and only the first error is kept.
    auto part = [&entry, &text](const QString &t) -> std::optional<qint64> {
        auto value = wholeNumber(t);
        if (!value) {
            // The only empty part is that of a lone "/", which the message names.
            entry.error = notWhole(t.isEmpty() ? text : t);
            entry.incomplete = t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+");
        }
        return value;
    };
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // An empty text is a stock of 0 and counts as ok.
    if (text.isEmpty()) {
        entry.quantidade = 0;
    } else if (slash < 0) {
        const auto packages = part(text);
        if (!packages)
            return entry;
        entry.quantidade = perPackage * double(*packages);
    } else if (slash == text.size() - 1) {
        const auto packages = part(text.left(slash));
        if (!packages)
            return entry;
        entry.quantidade = double(*packages) * perPackage;
    } else if (slash == 0) {
        const auto loose = part(text.mid(1));
        if (!loose)
            return entry;
        entry.quantidade = double(*loose);
    } else {
        const auto packages = part(text.left(slash));
        if (!packages)
            return entry;
        const auto loose = part(text.mid(slash + 1));
        if (!loose)
            return entry;
        entry.quantidade = double(*packages) * perPackage + double(*loose);
    }
    entry.ok = true;
    return entry;
}

QString ProductRules::textoDoPacote(const QVariant &quantidade, const QVariant &qtdPacote, const QString &previous)
{
    if (quantidade.isNull() || !quantidade.isValid())
        return QString();
    const auto perPackage = qint64(std::nearbyint(qtdPacote.toDouble()));
    // A package of 0 units would divide by zero, so the text typed before is kept.
    if (perPackage == 0)
        return previous;
    // The stock is rounded to whole units first: 29 units with 12 per package read 2/5.
    const auto stock = qint64(std::nearbyint(quantidade.toDouble()));
    // C++ division and remainder truncate toward zero: -7 with 3 per package reads -2/-1.
    return QStringLiteral("%1/%2").arg(stock / perPackage).arg(stock % perPackage);
}

} // namespace armavelo
