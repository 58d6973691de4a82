#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace armavelo {

// A number exactly as the user typed it: mantissa × 10^-scale, so that arithmetic on it can
// round the way the rules say instead of inheriting binary floating-point errors.
struct DecimalText
{
    qint64 mantissa = 0;
    int scale = 0;

    // Reads "12,5", "12.5", "-3", "1.234,56" (the locale's grouping), "22,00%" (a trailing "%"
    // is ignored). Empty or anything else gives nothing; at most 18 digits.
    static std::optional<DecimalText> parse(const QString &text, const QLocale &locale = QLocale());
    double toDouble() const;
};

} // namespace armavelo
