/*
 * Checks DecimalText::parse, which turns typed text under a given locale into an integer mantissa
 * and a count of decimal places, or refuses it with an empty result. The rows cover signs,
 * surrounding spaces, a trailing percent sign, Brazilian thousands grouping and plain C text. They
 * also cover when a point counts as grouping and when it counts as the decimal mark.
 */
#include "app/DecimalText.h"

#include <QTest>

using namespace armavelo;

class TstDecimalText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("mantissa");
        QTest::addColumn<int>("scale");
        // Refused rows carry zeros that parse() never compares, since it reads mantissa and scale
        // only when a value is expected.
        auto number = [](const char *name, const char *text, const char *locale, qint64 mantissa, int scale) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(locale) << true << mantissa << scale;
        };
        auto refused = [](const char *name, const char *text, const char *locale) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(locale) << false << qint64(0) << 0;
        };
        number("whole", "10", "C", 10, 0);
        number("point", "12.345", "C", 12345, 3);
        number("comma anywhere", "10,5", "C", 105, 1);
        number("negative", "-3", "C", -3, 0);
        number("plus sign", "+7", "C", 7, 0);
        number("spaces around", " 8,25 ", "pt_BR", 825, 2);
        number("percent sign", "22.00%", "C", 2200, 2);
        number("brazilian grouping", "1.234,56", "pt_BR", 123456, 2);
        // Both dots are grouping and the comma is the decimal mark, so 1.234.567,8 gives digits
        // 12345678 with one decimal place.
        number("brazilian thousands twice", "1.234.567,8", "pt_BR", 12345678, 1);
        number("brazilian negative", "-1.234,5", "pt_BR", -12345, 1);
        number("brazilian decimal", "12,5", "pt_BR", 125, 1);
        // Here 12.5 keeps the point as the decimal mark in pt_BR, while 1.234 on the next row is
        // taken as a grouped thousand with scale 0.
        number("point in Brazil", "12.5", "pt_BR", 125, 1);
        number("grouped thousand in Brazil", "1.234", "pt_BR", 1234, 0);
        number("many decimals kept as typed", "0,123456", "pt_BR", 123456, 6);
        number("leading separator", ",5", "pt_BR", 5, 1);
        refused("empty", "", "C");
        refused("word", "abc", "C");
        refused("lone sign", "-", "C");
        refused("digits and letters", "12a", "pt_BR");
        refused("two decimal commas", "1,2,3", "pt_BR");
        refused("sign after", "12-", "pt_BR");
        refused("brackets", "(5)", "pt_BR");
        refused("too many digits", "1234567890123456789", "C");
        refused("too many digits after the comma", "0,1234567890123456789", "pt_BR");
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, locale);
        QFETCH(bool, ok);
        QFETCH(qint64, mantissa);
        QFETCH(int, scale);
        const auto d = DecimalText::parse(text, QLocale(locale));
        QCOMPARE(d.has_value(), ok);
        if (ok) {
            QCOMPARE(d->mantissa, mantissa);
            QCOMPARE(d->scale, scale);
        }
    }
};

QTEST_GUILESS_MAIN(TstDecimalText)
#include "tst_decimal_text.moc"
