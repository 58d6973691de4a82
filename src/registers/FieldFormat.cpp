/*
 * Formats values for register fields and grids, and parses typed text back. The numeric formatters
 * all go through shown, which gives an empty text for empty values and otherwise passes the number
 * and a pattern to DisplayFormat. Dates use dd/MM/yyyy in both directions. The parsers return a
 * null QVariant when nothing was typed and the raw text when it cannot be read, leaving that text
 * for later checks.
 */
#include "FieldFormat.h"

#include "app/DecimalText.h"
#include "app/DisplayFormat.h"
#include "app/Rotinas.h"

#include <QDate>

#include <cmath>

namespace armavelo {

namespace {

bool empty(const QVariant &value)
{
    // A null, invalid or empty-text value counts as empty; a zero is not empty and still shows as
    // a number.
    return value.isNull() || !value.isValid() || value.toString().isEmpty();
}

// The same patterns the printouts use, so a value reads alike on screen and on paper.
QString shown(const QVariant &value, const QString &pattern)
{
    return empty(value) ? QString() : DisplayFormat::formatNumber(value.toDouble(), pattern);
}

} // namespace

QString FieldFormat::fixed(const QVariant &value, int decimals)
{
    // decimals 3 gives "0.000"; 0 or a negative count gives "0".
    return shown(value,
                 decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0"));
}

QString FieldFormat::grouped(const QVariant &value)
{
    return shown(value, QStringLiteral(",0;(,0)"));
}

QString FieldFormat::money(const QVariant &value)
{
    return shown(value, QStringLiteral("###,###,###0.00"));
}

QString FieldFormat::percent(const QVariant &value)
{
    return shown(value, QStringLiteral("0.00%"));
}

QString FieldFormat::date(const QVariant &value)
{
    const QDate d = value.toDate();
    // An invalid or non-date value shows as an empty text.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString FieldFormat::yesNo(const QVariant &value)
{
    return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
}

int FieldFormat::decimalsOf(const QString &pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    // For "0.000" the point is at index 1 and the size is 5, so 3 decimals; a pattern with no
    // point has 0.
    return point < 0 ? 0 : int(pattern.size() - point - 1);
}

QVariant FieldFormat::parseDate(const QString &text)
{
    if (Rotinas::SoNumeros(text).isEmpty())
        return QVariant();
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Text that is not a valid date comes back unchanged, so a later check can name it.
    return d.isValid() ? QVariant(d) : QVariant(text);
}

QVariant FieldFormat::parseNumber(const QString &input, bool integerColumn, const QLocale &locale)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return QVariant();
    // Grouped displays show negatives in brackets.
    bool negative = false;
    // "(1.234)" is stripped to "1.234", parsed, then negated.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    const auto number = DecimalText::parse(text, locale);
    // The untrimmed original input is returned, as typed.
    if (!number)
        return input;
    const double value = negative ? -number->toDouble() : number->toDouble();
    // A fraction in a whole-number column stays a fraction, so the check before saving names it.
    if (integerColumn && value == std::trunc(value) && std::abs(value) < 9.0e15)
        return qlonglong(value);
    return value;
}

} // namespace armavelo
