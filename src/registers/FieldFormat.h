#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace armavelo {

// How the register fields and grids show values (with the display patterns the printouts use;
// an empty value shows as an empty text) and read back what the user typed.
class FieldFormat
{
public:
    // "0.00", "0.000" ...: fixed decimals, no grouping.
    static QString fixed(const QVariant &value, int decimals);
    // ",0;(,0)": grouped whole number, negatives in brackets.
    static QString grouped(const QVariant &value);
    // "###,###,###0.00": grouped, 2 decimals.
    static QString money(const QVariant &value);
    // "0.00%".
    static QString percent(const QVariant &value);
    // "dd/MM/yyyy".
    static QString date(const QVariant &value);
    static QString yesNo(const QVariant &value);
    // Decimal places of a pattern such as "0.000" (what MascaraDecimais gives).
    static int decimalsOf(const QString &pattern);
    // A typed "dd/MM/yyyy" date; null when nothing was typed, the text itself when it is no date.
    static QVariant parseDate(const QString &text);
    // A typed number; null when empty, the text itself when it is no number. Whole numbers
    // typed into whole-number columns come back as integers.
    static QVariant parseNumber(const QString &text, bool integerColumn, const QLocale &locale = QLocale());
};

} // namespace armavelo
