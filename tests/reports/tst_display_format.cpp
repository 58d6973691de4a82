/*
 * Table tests for DisplayFormat, which shows numbers with a comma for decimals and a dot between
 * thousands, and also formats dates and text. numbers covers formatNumber and its pattern
 * language, and values covers format on each QVariant type. readNumber covers parsing displayed
 * text back into an optional double, and datePatterns covers formatDateTime together with
 * isDatePattern. Each row fixes the exact expected string, so any change in rounding or separators
 * shows up as a named failing row.
 */
#include "app/DisplayFormat.h"

#include <QTest>

using armavelo::DisplayFormat;

class TstDisplayFormat : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void values_data();
    void values();
    void readNumber_data();
    void readNumber();
    void datePatterns_data();
    void datePatterns();
};

void TstDisplayFormat::numbers_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // "0.00" gives two decimals with the comma as separator and no grouping, since the pattern has
    // no comma.
    QTest::newRow("quantity") << "0.00" << 1234.5 << "1234,50";
    QTest::newRow("quantity negative") << "0.00" << -3.456 << "-3,46";
    QTest::newRow("quantity zero") << "0.00" << 0.0 << "0,00";
    // Halves round away from zero in both signs: 0.125 shows as 0,13 and -0.125 as -0,13.
    QTest::newRow("half away from zero") << "0.00" << 0.125 << "0,13";
    QTest::newRow("half away from zero, negative") << "0.00" << -0.125 << "-0,13";
    // 1.005 and 2.675 are stored in binary slightly below the half, yet the rows expect the
    // decimal reading, 1,01 and 2,68, while 2.6749 stays below the half and gives 2,67.
    QTest::newRow("decimal half of a binary fraction") << "0.00" << 1.005 << "1,01";
    QTest::newRow("decimal half 2.675") << "0.00" << 2.675 << "2,68";
    QTest::newRow("below half") << "0.00" << 2.6749 << "2,67";
    // A negative value that rounds to zero shows without a minus sign.
    QTest::newRow("negative that shows as zero") << "0.00" << -0.001 << "0,00";
    // "0." means no decimals: 12.5 rounds to 13 and 0.4 to 0.
    QTest::newRow("no decimals") << "0." << 12.5 << "13";
    QTest::newRow("no decimals, negative") << "0." << -12.5 << "-13";
    QTest::newRow("no decimals, small") << "0." << 0.4 << "0";
    QTest::newRow("four decimals") << "0.0000" << 3.14159265 << "3,1416";
    QTest::newRow("four decimals, half") << "0.0000" << 2.00005 << "2,0001";
    // The commas turn on grouping by three with dots. The leading "#" placeholders show nothing
    // for missing digits, while the last "0" keeps 0.5 as 0,50.
    QTest::newRow("money") << "###,###,###0.00" << 1234567.891 << "1.234.567,89";
    QTest::newRow("money below one") << "###,###,###0.00" << 0.5 << "0,50";
    QTest::newRow("money negative") << "###,###,###0.00" << -1234.5 << "-1.234,50";
    // 999.995 rounds to 1000,00 first and is grouped after, giving 1.000,00.
    QTest::newRow("money carry into a new group") << "###,###,###0.00" << 999.995 << "1.000,00";
    QTest::newRow("money zero") << "###,###,###0.00" << 0.0 << "0,00";
    QTest::newRow("large money") << "###,###,###,###0.00" << 123456789012.345 << "123.456.789.012,35";
    // Digits beyond the placeholders are still shown and grouped.
    QTest::newRow("beyond the placeholders") << "###,###,###,###0.00" << 1e15 << "1.000.000.000.000.000,00";
    // ";" separates the positive, negative and zero sections. Here the negative section supplies
    // parentheses instead of the minus sign, so -1234 shows as (1.234).
    QTest::newRow("sections positive") << ",0;(,0)" << 1234.0 << "1.234";
    QTest::newRow("sections negative") << ",0;(,0)" << -1234.0 << "(1.234)";
    QTest::newRow("sections zero") << ",0;(,0)" << 0.0 << "0";
    QTest::newRow("sections rounding") << ",0;(,0)" << 1234.5 << "1.235";
    // -0.4 rounds to zero yet still takes the negative section, giving (0), unlike the
    // single-section "0.00" case that shows 0,00.
    QTest::newRow("sections small negative") << ",0;(,0)" << -0.4 << "(0)";
    QTest::newRow("zero section") << "0.00;(0.00);'zero'" << 0.0 << "zero";
    // An empty negative section falls back to the first section with a minus sign.
    QTest::newRow("empty negative section") << "0.00;;'zero'" << -5.0 << "-5,00";
    // "%" is copied as plain text and does not multiply the value by 100.
    QTest::newRow("percent is a literal") << "0.00%" << 30.0 << "30,00%";
    QTest::newRow("percent rounding") << "0.00%" << 12.345 << "12,35%";
    QTest::newRow("code") << "0000" << 7.0 << "0007";
    // A value wider than the zero placeholders is shown in full, not cut.
    QTest::newRow("code longer than the pattern") << "0000" << 12345.0 << "12345";
    QTest::newRow("code negative") << "0000" << -7.0 << "-0007";
    // With "#", a zero integer part shows nothing and trailing decimal zeros are dropped.
    QTest::newRow("optional digits") << "#.##" << 0.5 << ",5";
    QTest::newRow("optional digits trimmed") << "0.##" << 2.1 << "2,1";
    QTest::newRow("quoted prefix") << "'R$ '0.00" << 5.0 << "R$ 5,00";
    // The minus sign goes after a quoted prefix, next to the digits.
    QTest::newRow("quoted prefix negative") << "'R$ '0.00" << -5.0 << "R$ -5,00";
    QTest::newRow("empty pattern") << "" << 12.5 << "12,5";
    // With an empty pattern, 0.1 + 0.2 shows as 0,3 rather than the long binary expansion of the
    // sum.
    QTest::newRow("empty pattern, binary sum") << "" << 0.1 + 0.2 << "0,3";
}

void TstDisplayFormat::numbers()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::formatNumber(value, pattern), expected);
}

// Text holding an ISO date is read as a date under a date pattern, and number text is read as a
// number. Text that is not a number passes through unchanged even with a number pattern, and a
// null QVariant gives an empty string.
void TstDisplayFormat::values_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    const QDate date(2024, 1, 5);
    const QDateTime moment(date, QTime(9, 7, 5));
    QTest::newRow("whole number") << QVariant(42) << ""
                                  << "42";
    QTest::newRow("whole number, formatted") << QVariant(qlonglong(1234)) << "###,###,###0.00"
                                             << "1.234,00";
    QTest::newRow("fraction") << QVariant(12.5) << ""
                              << "12,5";
    QTest::newRow("date") << QVariant(date) << "dd/MM/yyyy"
                          << "05/01/2024";
    QTest::newRow("date, no pattern") << QVariant(date) << ""
                                      << "05/01/2024";
    QTest::newRow("date as ISO text") << QVariant(QStringLiteral("2024-01-05")) << "dd/MM/yyyy"
                                      << "05/01/2024";
    QTest::newRow("date and time as text") << QVariant(QStringLiteral("2024-01-05 09:07:05")) << "dd/MM/yyyy hh:mm"
                                           << "05/01/2024 09:07";
    // A single "s" gives the seconds without a leading zero.
    QTest::newRow("seconds without zero") << QVariant(moment) << "dd/MM/yyyy hh:mm:s"
                                          << "05/01/2024 09:07:5";
    QTest::newRow("time of a moment") << QVariant(moment) << "hh:mm"
                                      << "09:07";
    QTest::newRow("time") << QVariant(QTime(14, 3)) << "hh:mm"
                          << "14:03";
    QTest::newRow("moment, no pattern") << QVariant(moment) << ""
                                        << "05/01/2024 09:07:05";
    QTest::newRow("number as text") << QVariant(QStringLiteral("12.5")) << "0.00"
                                    << "12,50";
    QTest::newRow("text with a number pattern") << QVariant(QStringLiteral("ABC")) << "0.00"
                                                << "ABC";
    QTest::newRow("text") << QVariant(QStringLiteral("Parafuso")) << ""
                          << "Parafuso";
    QTest::newRow("null") << QVariant() << "0.00"
                          << "";
}

void TstDisplayFormat::values()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::format(value, pattern), expected);
}

// readNumber accepts the displayed form: dot groups of exactly three digits, a comma decimal,
// parentheses for negatives, a trailing % dividing by 100, and surrounding spaces. A lone dot is
// refused as a decimal point, since the dot marks groups.
void TstDisplayFormat::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("grouped") << "1.234,56" << true << 1234.56;
    QTest::newRow("two groups") << "1.234.567" << true << 1234567.0;
    QTest::newRow("negative") << "-12" << true << -12.0;
    QTest::newRow("fraction") << "0,5" << true << 0.5;
    QTest::newRow("parentheses") << "(1.234)" << true << -1234.0;
    QTest::newRow("percent") << "12,50%" << true << 0.125;
    QTest::newRow("spaces") << " 7 " << true << 7.0;
    QTest::newRow("leading zeros") << "0007" << true << 7.0;
    QTest::newRow("dot decimal") << "1.5" << false << 0.0;
    QTest::newRow("bad group") << "1.23,4" << false << 0.0;
    QTest::newRow("date") << "12/05/2024" << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("open parenthesis") << "(12" << false << 0.0;
    // A minus sign inside parentheses is refused instead of being read as a double negative.
    QTest::newRow("sign and parentheses") << "(-12)" << false << 0.0;
}

void TstDisplayFormat::readNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> number = DisplayFormat::readNumber(text);
    QCOMPARE(number.has_value(), isNumber);
    // The value is compared only for accepted texts, because a refused text has no value to read.
    if (isNumber)
        QCOMPARE(*number, value);
}

// In these rows, "mm" after a day means the month but after "h" means minutes. "mmmm" and "mmm"
// give Portuguese month names, "nn" gives minutes, "zzz" milliseconds, "t" the short time and
// "ddddd" the short date.
void TstDisplayFormat::datePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two-digit year, month") << "dd/mm/yy"
                                           << "05/01/24";
    QTest::newRow("minutes after the hour") << "h:m"
                                            << "9:7";
    QTest::newRow("month names") << "d 'de' mmmm 'de' yyyy"
                                 << "5 de janeiro de 2024";
    QTest::newRow("short month") << "dd-mmm"
                                 << "05-jan";
    QTest::newRow("minutes token") << "hh:nn:ss"
                                   << "09:07:05";
    QTest::newRow("milliseconds") << "ss.zzz"
                                  << "05.040";
    QTest::newRow("short time") << "t"
                                << "09:07";
    QTest::newRow("short date") << "ddddd"
                                << "05/01/2024";
}

void TstDisplayFormat::datePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // The 40 milliseconds make "zzz" show 040.
    const QDateTime moment(QDate(2024, 1, 5), QTime(9, 7, 5, 40));
    QCOMPARE(DisplayFormat::formatDateTime(moment, pattern), expected);
    // Each pattern here must also be recognised by isDatePattern as a date pattern.
    QVERIFY(DisplayFormat::isDatePattern(pattern));
}

QTEST_GUILESS_MAIN(TstDisplayFormat)
#include "tst_display_format.moc"
