/*
 * Renders values as Brazilian text under spreadsheet-style patterns, and reads such numbers back.
 * format() dispatches on the value's type: dates and times go to formatDateTime and numbers to
 * formatNumber. Text is read as a date or a number when the pattern asks for one, and otherwise
 * shown as it is. Number patterns are split on ";" into positive, negative and zero sections, and
 * parseSection reduces each to literals, digit counts and grouping. roundedDigits rounds from a
 * 15-digit decimal expansion, so binary representation errors do not decide the last place. The
 * output uses "," for decimals and "." for groups whatever the system locale.
 */
#include "DisplayFormat.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace armavelo {

namespace {

// These fixed separators are used both when writing numbers and in readNumber.
const QChar decimalSeparator(u',');
const QChar groupSeparator(u'.');

// One section of a numeric pattern, reduced to what the digits need.
struct NumberSection
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

// Splits on ";" outside quoted literals.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    // A null QChar means outside quotes. Inside a quote ";" is kept as text, and the quote marks
    // stay in the section so that parseSection can read the quoted part as a literal.
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

NumberSection parseSection(const QString &text)
{
    NumberSection section;
    bool inNumber = false;
    bool afterPoint = false;
    int integerPlaceholders = 0;
    // This is the index, among integer placeholders, of the first "0"; every placeholder from it
    // on is a required digit. For "#,#00" the first zero is at index 2 of 4 placeholders, so at
    // least 2 integer digits are shown.
    int integerFromFirstZero = -1;
    int decimalPlaceholders = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Literals met before the first digit or point go to the prefix, and those after go to the
        // suffix.
        QString &literal = inNumber ? section.suffix : section.prefix;
        if (isQuote(c)) {
            const qsizetype end = text.indexOf(c, i + 1);
            // An unterminated quote takes the rest of the section as literal text.
            const qsizetype stop = end < 0 ? text.size() : end;
            literal += text.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == u'0' || c == u'#') {
            inNumber = true;
            if (afterPoint) {
                ++decimalPlaceholders;
                // minDecimals ends at the position of the last "0" after the point, so "0.0#"
                // gives a minimum of 1 and a maximum of 2.
                if (c == u'0')
                    section.minDecimals = decimalPlaceholders;
            } else {
                if (c == u'0' && integerFromFirstZero < 0)
                    integerFromFirstZero = integerPlaceholders;
                ++integerPlaceholders;
            }
        } else if (c == u'.' && !afterPoint) {
            inNumber = true;
            afterPoint = true;
        } else if (c == u',') {
            // A comma after the point is dropped, becoming neither grouping nor a literal.
            if (!afterPoint)
                section.grouping = true;
        } else {
            literal += c;
        }
    }
    section.maxDecimals = decimalPlaceholders;
    section.minIntegerDigits = integerFromFirstZero < 0 ? 0 : integerPlaceholders - integerFromFirstZero;
    return section;
}

// |value| reduced to 15 significant digits, then rounded half away from zero at `decimals` places.
// Gives the integer digits (no leading zeros) and exactly `decimals` fraction digits.
void roundedDigits(double absValue, int decimals, QString &integerDigits, QString &fractionDigits)
{
    char buffer[48];
    // "%.14e" writes one digit, a point and 14 more digits, which gives 15 significant digits;
    // buffer[0] and buffer+2 skip the point. 1234.5 gives digits "123450000000000" with point 4.
    std::snprintf(buffer, sizeof buffer, "%.14e", absValue);
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, 14);
    int point = std::atoi(std::strchr(buffer, 'e') + 1) + 1; // digits before the decimal point
    const int keep = point + decimals;
    // keep < 0 means the first significant digit lies beyond the place after the last kept
    // decimal, so the value rounds to zero. With keep == 0 the next branch still rounds: 0.006 at
    // 2 places gives digits "1" at point -1, so the fraction is "01".
    if (keep < 0) {
        digits.clear();
        point = -decimals;
    } else if (keep < int(digits.size())) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[i];
            }
        }
    }
    integerDigits.clear();
    fractionDigits.clear();
    // Positions past the kept digits are filled with zeros, so 1e20 keeps 15 significant digits
    // and is padded to 21 integer digits.
    for (int i = 0; i < point; ++i)
        integerDigits += i < int(digits.size()) ? QChar(digits[i]) : u'0';
    for (int i = point; i < point + decimals; ++i)
        fractionDigits += (i >= 0 && i < int(digits.size())) ? QChar(digits[i]) : u'0';
    qsizetype firstSignificant = 0;
    while (firstSignificant < integerDigits.size() && integerDigits[firstSignificant] == u'0')
        ++firstSignificant;
    // Leading zeros are removed, so 0.5 leaves integerDigits empty; formatNumber pads it back to
    // minIntegerDigits.
    integerDigits.remove(0, firstSignificant);
}

QString grouped(const QString &digits)
{
    QString result;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each group of three digits counted from the right: "1234567"
        // becomes "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            result += groupSeparator;
        result += digits[i];
    }
    return result;
}

bool isNumericType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isWholeType(const QVariant &value)
{
    return isNumericType(value) && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
}

// Dates as SQL engines hand them over as text: ISO with or without time, or Brazilian.
QDateTime readDateTime(const QString &text)
{
    QString iso = text.trimmed();
    // A space in place of ISO's "T" after the date part, as in "yyyy-MM-dd hh:mm:ss", is accepted.
    if (iso.size() > 10 && iso[10] == u' ')
        iso[10] = u'T';
    QDateTime value = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (value.isValid())
        return value;
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0));
    for (const char *pattern : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        value = QDateTime::fromString(text.trimmed(), QString::fromLatin1(pattern));
        if (value.isValid())
            return value;
    }
    const QTime time = QTime::fromString(iso, Qt::ISODate);
    if (time.isValid())
        return QDateTime(QDate(1899, 12, 30), time);
    return {};
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString withoutPeriod(QString name)
{
    // A trailing period on a short day or month name is dropped.
    if (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

} // namespace

QString DisplayFormat::format(const QVariant &value, const QString &pattern)
{
    // Invalid or null values show as empty text.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)),
                              pattern.isEmpty() ? QStringLiteral("dd/mm/yyyy") : pattern);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!pattern.isEmpty())
            return formatDateTime(dateTime, pattern);
        // Without a pattern, a date-time at midnight is shown as a date only.
        return formatDateTime(dateTime, dateTime.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                                       : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    case QMetaType::QTime:
        return formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()),
                              pattern.isEmpty() ? QStringLiteral("hh:nn:ss") : pattern);
    case QMetaType::QByteArray:
        // Binary values show nothing.
        return {};
    default:
        break;
    }
    if (isNumericType(value)) {
        // A number under a date pattern ignores the pattern; whole types print through QVariant,
        // with no decimal comma.
        if (pattern.isEmpty() || isDatePattern(pattern))
            return isWholeType(value) ? value.toString() : plainNumber(value.toDouble());
        return formatNumber(value.toDouble(), pattern);
    }
    const QString text = value.toString();
    if (pattern.isEmpty())
        return text;
    if (isDatePattern(pattern)) {
        const QDateTime dateTime = readDateTime(text);
        // Text that cannot be read as a date is shown as it is; the same holds for numbers below.
        return dateTime.isValid() ? formatDateTime(dateTime, pattern) : text;
    }
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok ? formatNumber(number, pattern) : text;
}

QString DisplayFormat::formatNumber(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return plainNumber(value);
    // Infinity and NaN bypass the pattern.
    if (!std::isfinite(value))
        return QString::number(value);
    const QStringList sections = splitSections(pattern);
    int index = 0;
    // The zero section is used only when a third, non-empty section exists, and the negative
    // section only with a non-empty second one. With "0.00;(0.00)", -3 gives "(3,00)", because a
    // minus sign is written only for section 0.
    if (value == 0.0 && sections.size() > 2 && !sections[2].isEmpty())
        index = 2;
    else if (value < 0.0 && sections.size() > 1 && !sections[1].isEmpty())
        index = 1;
    const NumberSection section = parseSection(sections[index]);

    QString integerDigits;
    QString fractionDigits;
    roundedDigits(std::fabs(value), section.maxDecimals, integerDigits, fractionDigits);
    // Optional "#" decimals lose their trailing zeros: "0.0#" formats 2.50 as "2,5".
    while (fractionDigits.size() > section.minDecimals && fractionDigits.endsWith(u'0'))
        fractionDigits.chop(1);
    // A value that rounds to all zeros carries no minus sign: -0.001 under "0.00" gives "0,00",
    // not "-0,00".
    const bool roundsToZero = integerDigits.isEmpty() && fractionDigits.count(u'0') == fractionDigits.size();
    if (integerDigits.size() < section.minIntegerDigits)
        integerDigits = integerDigits.rightJustified(section.minIntegerDigits, u'0');

    QString result = section.prefix;
    // A value that shows as zero carries no minus sign.
    if (index == 0 && value < 0.0 && !roundsToZero)
        result += u'-';
    result += section.grouping ? grouped(integerDigits) : integerDigits;
    if (!fractionDigits.isEmpty())
        result += decimalSeparator + fractionDigits;
    result += section.suffix;
    return result;
}

QString DisplayFormat::groupedNumber(double value, int decimals)
{
    // With decimals 2 the pattern is ",0.00", so 1234.5 gives "1.234,50"; with decimals 0 there is
    // no fraction.
    const QString places = decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString();
    return formatNumber(value, QStringLiteral(",0") + places);
}

QString DisplayFormat::plainNumber(double value)
{
    // 15 significant digits hide binary noise: 0.1+0.2 gives "0,3". Very large or small values
    // take exponent form.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', decimalSeparator);
    return text;
}

QString DisplayFormat::formatDateTime(const QDateTime &value, const QString &pattern)
{
    // Day and month names come from Brazilian Portuguese whatever the system locale.
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    // A token is a run of one letter in either case, so "dd" and "DD" mean the same.
    while (i < n) {
        const QChar c = pattern[i];
        if (isQuote(c)) {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            // The closing quote is skipped; an unterminated literal runs to the end of the
            // pattern.
            i = stop + 1;
            continue;
        }
        const QChar upper = c.toUpper();
        qsizetype run = 1;
        while (i + run < n && pattern[i + run].toUpper() == upper)
            ++run;
        switch (upper.unicode()) {
        case u'D':
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += twoDigits(date.day());
            else if (run == 3)
                out += withoutPeriod(brazil.dayName(date.dayOfWeek(), QLocale::ShortFormat));
            else if (run == 4)
                out += brazil.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else
                out += formatDateTime(value, run == 5 ? QStringLiteral("dd/mm/yyyy")
                                                      : QStringLiteral("dddd, d 'de' mmmm 'de' yyyy"));
            break;
        case u'M':
            // One or two m's straight after an hour token mean minutes, as in "hh:mm". Separators
            // such as ":" keep that reading, and any other letter resets it.
            if (afterHour && run <= 2)
                out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += twoDigits(date.month());
            else if (run == 3)
                out += withoutPeriod(brazil.monthName(date.month(), QLocale::ShortFormat));
            else
                out += brazil.monthName(date.month(), QLocale::LongFormat);
            break;
        case u'Y':
            // One or two y's give a two-digit year; three or more give the year padded to four
            // digits.
            out += run <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
            break;
        case u'H':
            out += run == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            break;
        case u'N':
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case u'S':
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case u'Z':
            // One or two z's give unpadded milliseconds; three or more pad them to three digits.
            out += run < 3 ? QString::number(time.msec()) : QString::number(time.msec()).rightJustified(3, u'0');
            break;
        case u'T':
            out += formatDateTime(value, run == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"));
            break;
        case u'C':
            out += formatDateTime(value, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
            break;
        default:
            // Other characters are copied as they stand, the whole run kept.
            out += QString(run, c);
            break;
        }
        if (upper == u'H')
            afterHour = true;
        else if (upper.isLetter())
            afterHour = false;
        i += run;
    }
    return out;
}

std::optional<double> DisplayFormat::readNumber(const QString &text)
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^(\()?(-)?(\d{1,3}(?:\.\d{3})+|\d+)(?:,(\d+))?(\))?(%)?$)"));
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const bool opened = match.capturedLength(1) > 0;
    const bool closed = match.capturedLength(5) > 0;
    // Unbalanced parentheses, or parentheses together with a minus, are refused.
    if (opened != closed || (opened && match.capturedLength(2) > 0))
        return std::nullopt;
    QString plain = match.captured(3).remove(groupSeparator);
    if (match.capturedLength(4) > 0)
        plain += u'.' + match.captured(4);
    bool ok = false;
    double value = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (opened || match.capturedLength(2) > 0)
        value = -value;
    if (match.capturedLength(6) > 0)
        value /= 100.0;
    return value;
}

bool DisplayFormat::isDatePattern(const QString &pattern)
{
    bool dateLetter = false;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            return false;
        } else {
            switch (c.toUpper().unicode()) {
            case u'D':
            case u'M':
            case u'Y':
            case u'H':
            case u'N':
            case u'S':
            case u'Z':
            case u'T':
            case u'C':
                dateLetter = true;
                break;
            default:
                break;
            }
        }
    }
    // At least one date letter outside quotes is needed, so a pattern such as "'dias'" is not a
    // date pattern.
    return dateLetter;
}

} // namespace armavelo
