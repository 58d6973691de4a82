#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace armavelo {

// The display formats of the printouts and windows ("0.00", "0.", "###,###,###0.00", ",0;(,0)",
// "0.00%", "0000", "dd/MM/yyyy", "hh:mm", "dd/MM/yyyy hh:mm:s"), always with Brazilian separators
// (1.234,56) whatever the machine's locale.
//
// Numbers: "0" is a digit that always shows, "#" one that shows when significant, the first "." places
// the decimal comma, any "," before it turns on thousands grouping, ";" separates the sections for
// positive, negative and zero values (an empty section falls back to the first), quoted text and any
// other character are literals ("%" does not scale the value). Literals between digit placeholders are
// written after the number. Rounding is half away from zero on the value's first 15 significant digits,
// so 1.005 with "0.00" shows "1,01" as the user reads the number, not as the binary double holds it.
//
// Dates and times: d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt, c,
// in any letter case; "m" right after an hour means minutes.
class DisplayFormat
{
public:
    // Formats a field value: numbers with a numeric pattern, dates and times (also ISO or "dd/MM/yyyy"
    // texts) with a date pattern, other texts as they are. An empty pattern gives the plain display:
    // whole numbers as digits, fractions with up to 15 significant digits, dates as "dd/mm/yyyy".
    static QString format(const QVariant &value, const QString &pattern);
    static QString formatNumber(double value, const QString &pattern);
    static QString formatDateTime(const QDateTime &value, const QString &pattern);
    static QString plainNumber(double value);
    // The movement windows' one rule for quantities, prices and totals: thousands grouped and
    // `decimals` places ("2.850,00").
    static QString groupedNumber(double value, int decimals);

    // The number a Brazilian-formatted text shows: "1.234,56", "-12", "0,5", "(1.234)" (negative),
    // "12,50%" (0.125). Nothing for other texts, "1.5" and "12/05" included.
    static std::optional<double> readNumber(const QString &text);

    // True for patterns made of date and time letters rather than digit placeholders.
    static bool isDatePattern(const QString &pattern);
};

} // namespace armavelo
