/*
 * Checks the pricing, package and product-code rules with data-driven Qt tests, where each `_data`
 * slot supplies rows that the slot of the same name fetches and compares. Sale price from cost and
 * margin, and margin from cost and sale price, are checked for rounding, half-to-even ties and
 * results out of range. Package text of the form "packages/units" is checked both ways: parsed
 * into a stock count and formatted back from a stock. GTIN and NCM checks are compared against
 * their exact Portuguese messages, and decimal inputs are written as text and parsed by one
 * helper.
 */
#include "app/DecimalText.h"
#include "registers/ProductCodes.h"
#include "registers/ProductRules.h"

#include <QTest>

using namespace armavelo;

class TstProductRules : public QObject
{
    Q_OBJECT

    static DecimalText number(const QString &text)
    {
        const auto d = DecimalText::parse(text, QLocale::c());
        if (!d)
            qFatal("not a number: %s", qPrintable(text));
        return *d;
    }

private Q_SLOTS:
    // Units are ten-thousandths of the price: 12.34 with margin 10 gives 12.34 × 1.10 = 13.574,
    // which is 135740 units. A units value of -1 marks a row where no price is expected.
    void saleFromMargin_data()
    {
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("margin");
        QTest::addColumn<qint64>("units");
        QTest::newRow("margin 10 on 12.34") << 12.34 << "10" << qint64(135740);
        QTest::newRow("margin with decimals") << 12.34 << "10.5" << qint64(136357);
        QTest::newRow("no margin") << 12.34 << "0" << qint64(123400);
        QTest::newRow("negative margin") << 10.0 << "-25" << qint64(75000);
        // 1.00004 becomes 1.0000 before the margin applies, so doubling gives 20000 units and not
        // 20001.
        QTest::newRow("cost rounded to 4 places first") << 1.00004 << "100" << qint64(20000);
        // 0.0001 × 1.5 = 0.00015, which is 1.5 units and ties up to the even 2. With 0.0003 the
        // result is 4.5 units, which ties down to 4.
        QTest::newRow("half unit goes to even (down)") << 0.0001 << "50" << qint64(2);
        QTest::newRow("half unit goes to even (up)") << 0.0003 << "50" << qint64(4);
        QTest::newRow("zero cost") << 0.0 << "30" << qint64(0);
        // The double is taken as the decimal 2.00005, so its 20000.5 units tie to the even 20000.
        QTest::newRow("cost a decimal half, read as such") << 2.00005 << "0" << qint64(20000);
        // 1e14 × 1001 is beyond the money range, so precoVenda yields no value.
        QTest::newRow("margin beyond the money range") << 1e14 << "100000" << qint64(-1);
    }
    void saleFromMargin()
    {
        QFETCH(double, cost);
        QFETCH(QString, margin);
        QFETCH(qint64, units);
        const auto price = ProductRules::precoVenda(cost, number(margin));
        // A price must exist exactly when the row expects non-negative units.
        QCOMPARE(price.has_value(), units >= 0);
        if (!price)
            return;
        QCOMPARE(price->units(), units);
    }

    // The margin is the percentage of price over cost minus 100, rounded half to even to a whole
    // number. It is returned only when it fits in a signed 16-bit value.
    void marginFromSale_data()
    {
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<int>("margin");
        // r = 121.56 (rounded to 2 places), margin 21.56 rounded to 22.
        QTest::newRow("price 15 on 12.34") << 12.34 << "15" << true << 22;
        QTest::newRow("same price") << 12.34 << "12.34" << true << 0;
        // 12.5 / 10 is exactly 125 %, so the margin is 25.
        QTest::newRow("half to even (down)") << 10.0 << "12.5" << true << 25;
        QTest::newRow("r 100.5 gives 0.5, even 0") << 2.0 << "2.01" << true << 0;
        QTest::newRow("r 101.5 gives 1.5, even 2") << 2.0 << "2.03" << true << 2;
        QTest::newRow("below cost") << 10.0 << "7" << true << -30;
        // Zero cost has no ratio, so percLucro gives no value and the caller keeps its margin.
        QTest::newRow("zero cost leaves the margin") << 0.0 << "15" << false << 0;
        // 400 / 0.01 is 40000 %, a margin of 39900, which is beyond 32767.
        QTest::newRow("beyond 16 bits leaves the margin") << 0.01 << "400" << false << 0;
        // 328.67 / 1 is 32867 %, a margin of exactly 32767, the largest signed 16-bit value.
        QTest::newRow("largest margin") << 1.0 << "328.67" << true << 32767;
    }
    void marginFromSale()
    {
        QFETCH(double, cost);
        QFETCH(QString, price);
        QFETCH(bool, changes);
        QFETCH(int, margin);
        const auto m = ProductRules::percLucro(cost, number(price));
        QCOMPARE(m.has_value(), changes);
        if (changes)
            QCOMPARE(*m, margin);
    }

    // "a/b" means a whole packages plus b loose units, so 3/2 at 12 per package is 3 × 12 + 2 =
    // 38. A missing side counts as zero, and a bare number counts packages, so "7" gives 84.
    void packageEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("perPackage");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("incomplete");
        QTest::newRow("3/2") << "3/2" << 12.0 << true << 38.0 << false;
        QTest::newRow("3/") << "3/" << 12.0 << true << 36.0 << false;
        QTest::newRow("/5") << "/5" << 12.0 << true << 5.0 << false;
        QTest::newRow("7") << "7" << 12.0 << true << 84.0 << false;
        QTest::newRow("empty") << "" << 12.0 << true << 0.0 << false;
        // -2 × 3 + -1 = -7.
        QTest::newRow("negative packages") << "-2/-1" << 3.0 << true << -7.0 << false;
        // 2.5 per package rounds half to even to 2, so "2" gives 4.
        QTest::newRow("per package read whole, halves to even") << "2" << 2.5 << true << 4.0 << false;
        QTest::newRow("letter before the slash") << "3a/2" << 12.0 << false << 0.0 << false;
        QTest::newRow("letter after the slash") << "3/x" << 12.0 << false << 0.0 << false;
        // "incomplete" marks text that further typing could still make valid, such as "/" or a
        // trailing sign. A letter, a second slash or a decimal point is a plain error instead.
        QTest::newRow("lone slash") << "/" << 12.0 << false << 0.0 << true;
        QTest::newRow("two slashes") << "3/2/1" << 12.0 << false << 0.0 << false;
        QTest::newRow("sign typed so far") << "3/-" << 12.0 << false << 0.0 << true;
        QTest::newRow("decimal") << "1.5" << 12.0 << false << 0.0 << false;
        QTest::newRow("word") << "abc" << 12.0 << false << 0.0 << false;
    }
    void packageEntry()
    {
        QFETCH(QString, text);
        QFETCH(double, perPackage);
        QFETCH(bool, ok);
        QFETCH(double, stock);
        QFETCH(bool, incomplete);
        const auto entry = ProductRules::quantidadeDoPacote(text, perPackage);
        QCOMPARE(entry.ok, ok);
        QCOMPARE(entry.incomplete, incomplete);
        // On failure the quantity is not compared. Only the message ending is checked here; the
        // full message is checked in the next test.
        if (ok)
            QCOMPARE(entry.quantidade, stock);
        else
            QVERIFY(entry.error.endsWith(QStringLiteral("não é um valor inteiro válido")));
    }

    // The message quotes only the offending side of the slash, or the slash itself when both sides
    // are empty.
    void packageErrorNamesThePart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("letter before the slash") << "3a/2"
                                                 << "'3a' não é um valor inteiro válido";
        QTest::newRow("letter after the slash") << "3/x"
                                                << "'x' não é um valor inteiro válido";
        QTest::newRow("lone slash") << "/"
                                    << "'/' não é um valor inteiro válido";
        QTest::newRow("lone minus") << "-"
                                    << "'-' não é um valor inteiro válido";
        QTest::newRow("minus after the slash") << "3/-"
                                               << "'-' não é um valor inteiro válido";
    }
    void packageErrorNamesThePart()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(ProductRules::quantidadeDoPacote(text, 12).error, error);
    }

    // Formatting divides stock by units per package, truncating toward zero: 38 / 12 is 3 packages
    // with 2 over, and -7 / 3 is -2 with -1 over. "antes" stands for the current text, which is
    // returned unchanged when units per package are zero or null. A null stock gives an empty
    // text.
    void packageDisplay_data()
    {
        QTest::addColumn<QVariant>("stock");
        QTest::addColumn<QVariant>("perPackage");
        QTest::addColumn<QString>("text");
        QTest::newRow("38 by 12") << QVariant(38.0) << QVariant(12.0) << "3/2";
        QTest::newRow("whole packages") << QVariant(36.0) << QVariant(12.0) << "3/0";
        QTest::newRow("less than one package") << QVariant(5.0) << QVariant(12.0) << "0/5";
        QTest::newRow("negative truncates toward zero") << QVariant(-7.0) << QVariant(3.0) << "-2/-1";
        // The stock 2.5 rounds half to even to 2 before dividing.
        QTest::newRow("stock rounded half to even") << QVariant(2.5) << QVariant(1.0) << "2/0";
        QTest::newRow("0 per package keeps the text") << QVariant(38.0) << QVariant(0.0) << "antes";
        QTest::newRow("empty per package keeps the text") << QVariant(38.0) << QVariant() << "antes";
        QTest::newRow("empty stock empties") << QVariant() << QVariant(12.0) << "";
    }
    void packageDisplay()
    {
        QFETCH(QVariant, stock);
        QFETCH(QVariant, perPackage);
        QFETCH(QString, text);
        QCOMPARE(ProductRules::textoDoPacote(stock, perPackage, QStringLiteral("antes")), text);
    }

    // The GTIN's last digit checks the others (weights 3, 1, 3... from the right); the NCM has 8 digits.
    void productCodes_data()
    {
        // For 7891000000014, the first twelve digits weighted from the right sum to 46, so the
        // check digit is 10 − 6 = 4. The same code ending in 5 fails.
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("ncm");
        QTest::addColumn<QString>("message");
        QTest::newRow("EAN-13") << "7891000000014"
                                << "73181500"
                                << "";
        QTest::newRow("GTIN-14 of a box") << "17891000000028"
                                          << ""
                                          << "";
        QTest::newRow("EAN-8") << "96385074"
                               << ""
                               << "";
        QTest::newRow("UPC-A") << "036000291452"
                               << ""
                               << "";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "";
        QTest::newRow("wrong check digit")
            << "7891000000015"
            << ""
            << "O GTIN 7891000000015 não confere: o último dígito (dígito verificador) está errado.";
        QTest::newRow("eleven digits") << "78910000000"
                                       << ""
                                       << "O GTIN (código de barras) tem 8, 12, 13 ou 14 dígitos: \"78910000000\" não "
                                          "serve.";
        QTest::newRow("the note's SEM GTIN")
            << "SEM GTIN"
            << ""
            << "O GTIN (código de barras) tem 8, 12, 13 ou 14 dígitos: \"SEM GTIN\" não "
               "serve.";
        QTest::newRow("short NCM") << ""
                                   << "7318"
                                   << "O NCM tem 8 dígitos: \"7318\" não serve.";
    }
    void productCodes()
    {
        QFETCH(QString, gtin);
        QFETCH(QString, ncm);
        QFETCH(QString, message);
        // confere returns an empty text when both codes pass, and an empty code counts as passing.
        QCOMPARE(ProductCodes::confere({gtin, ncm}), message);
        // The only message rows with a non-empty GTIN are GTIN failures, so this check never sees
        // an NCM problem.
        QCOMPARE(ProductCodes::gtinValido(gtin), !gtin.isEmpty() && message.isEmpty());
    }
};

// Runs without a GUI application, because these rules open no widgets.
QTEST_GUILESS_MAIN(TstProductRules)
#include "tst_product_rules.moc"
