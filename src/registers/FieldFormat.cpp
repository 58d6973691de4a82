#include "FieldFormat.h"

#include "DecimalText.h"
#include "app/Money.h"
#include "app/Rotinas.h"

#include <QDate>

#include <cmath>

namespace armavelo {

namespace {

bool empty(const QVariant &value)
{
    return value.isNull() || !value.isValid() || value.toString().isEmpty();
}

QLocale withoutGrouping(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QLocale withGrouping(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

// Rounded as the decimal the value stands for (13.575 shows 13.58), not as its binary neighbour.
double shown(const QVariant &value, int decimals)
{
    return Money::roundDouble(value.toDouble(), decimals, Money::Rounding::HalfAwayFromZero);
}

} // namespace

QString FieldFormat::fixed(const QVariant &value, int decimals, const QLocale &locale)
{
    if (empty(value))
        return QString();
    return withoutGrouping(locale).toString(shown(value, decimals), 'f', decimals);
}

QString FieldFormat::grouped(const QVariant &value, const QLocale &locale)
{
    if (empty(value))
        return QString();
    const double rounded = std::nearbyint(value.toDouble());
    const QString text = withGrouping(locale).toString(std::abs(rounded), 'f', 0);
    return rounded < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString FieldFormat::money(const QVariant &value, const QLocale &locale)
{
    if (empty(value))
        return QString();
    return withGrouping(locale).toString(shown(value, 2), 'f', 2);
}

QString FieldFormat::percent(const QVariant &value, const QLocale &locale)
{
    if (empty(value))
        return QString();
    return fixed(value, 2, locale) + QLatin1Char('%');
}

QString FieldFormat::date(const QVariant &value)
{
    const QDate d = value.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString FieldFormat::yesNo(const QVariant &value)
{
    return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
}

int FieldFormat::decimalsOf(const QString &pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(pattern.size() - point - 1);
}

QVariant FieldFormat::parseDate(const QString &text)
{
    if (Rotinas::SoNumeros(text).isEmpty())
        return QVariant();
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(d) : QVariant(text);
}

QVariant FieldFormat::parseNumber(const QString &input, bool integerColumn, const QLocale &locale)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return QVariant();
    // Grouped displays show negatives in brackets.
    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    const auto number = DecimalText::parse(text, locale);
    if (!number)
        return input;
    const double value = negative ? -number->toDouble() : number->toDouble();
    // A fraction in a whole-number column stays a fraction, so the check before saving names it.
    if (integerColumn && value == std::trunc(value) && std::abs(value) < 9.0e15)
        return qlonglong(value);
    return value;
}

} // namespace armavelo
