/*
 * Turns typed text into an exact mantissa and scale. parse() strips a trailing "%", then tries the
 * locale's separators, then a point, then a lone comma. Each try goes through parsePlain, which
 * accepts only a sign, digits and one point.
 */
#include "DecimalText.h"

#include <QRegularExpression>

#include <cmath>

namespace armavelo {

namespace {

std::optional<DecimalText> parsePlain(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    const QString digits = whole + fraction;
    // Eighteen digits always fit in a qint64; "12.50" gives mantissa 1250 and scale 2.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    DecimalText d;
    d.mantissa = digits.toLongLong();
    d.scale = int(fraction.size());
    if (m.captured(1) == QLatin1String("-"))
        d.mantissa = -d.mantissa;
    return d;
}

} // namespace

std::optional<DecimalText> DecimalText::parse(const QString &input, const QLocale &locale)
{
    QString text = input.trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text = text.chopped(1).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The user's locale first ("1.234,56" in Brazil), then the point as decimal separator.
    bool ok = false;
    locale.toDouble(text, &ok);
    if (ok && locale.decimalPoint() != QLatin1String(".")) {
        QString plain = text;
        plain.remove(locale.groupSeparator());
        plain.replace(locale.decimalPoint(), QLatin1String("."));
        if (auto d = parsePlain(plain))
            return d;
    }
    if (auto d = parsePlain(text))
        return d;
    // A comma typed as the decimal separator whatever the locale.
    if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.')))
        return parsePlain(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
    return std::nullopt;
}

double DecimalText::toDouble() const
{
    return double(mantissa) / std::pow(10.0, scale);
}

} // namespace armavelo
