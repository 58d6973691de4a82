/*
 * Checks Money, a fixed-point amount held as a 64-bit count of ten-thousandths, so 2.3333 is 23333
 * units. The tests cover conversion from doubles under two rounding modes, range and domain
 * errors, rounding of plain doubles, checked arithmetic, division and multiplication, formatting,
 * parsing with a chosen separator, and round trips. Each data-driven slot has a _data slot whose
 * rows QTest runs one at a time, fetching the columns by name and type.
 */
#include "app/Money.h"

#include <QTest>

#include <limits>
#include <stdexcept>

using namespace armavelo;
using Rounding = Money::Rounding;

// Registers the rounding enum with Qt's meta-type system; addColumn<Rounding> and QFETCH need this
// to keep it in a test row.
Q_DECLARE_METATYPE(Money::Rounding)

class TstMoney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<Rounding>("rounding");
        QTest::addColumn<qint64>("units");
        const auto even = Rounding::HalfEven;
        const auto away = Rounding::HalfAwayFromZero;
        QTest::newRow("four decimals kept") << 2.3333 << even << qint64(23333);
        QTest::newRow("fifth decimal below half") << 2.33334 << even << qint64(23333);
        QTest::newRow("fifth decimal above half") << 2.33336 << even << qint64(23334);
        // 1.00005 has no exact binary form, yet it is expected to act as a decimal half: 10000.5
        // units goes to even 10000, or away to 10001 on the next row.
        QTest::newRow("decimal half to even, down") << 1.00005 << even << qint64(10000);
        QTest::newRow("decimal half away") << 1.00005 << away << qint64(10001);
        // 20001.5 units: here the even neighbour is above, so half to even rounds up to 20002.
        QTest::newRow("decimal half to even, up") << 2.00015 << even << qint64(20002);
        // 0.03125 is 1/32, exact in binary, giving exactly 312.5 units: even gives 312, away gives
        // 313, mirrored for the negative rows.
        QTest::newRow("binary half to even") << 0.03125 << even << qint64(312);
        QTest::newRow("binary half away") << 0.03125 << away << qint64(313);
        QTest::newRow("negative half to even") << -0.03125 << even << qint64(-312);
        QTest::newRow("negative half away") << -0.03125 << away << qint64(-313);
        // 0.1 + 0.2 is 0.30000000000000004 as a double; the noise far below the fourth decimal
        // must vanish to 3000.
        QTest::newRow("sum noise hidden") << 0.1 + 0.2 << even << qint64(3000);
        QTest::newRow("stored as slightly below") << 2.0001 << even << qint64(20001);
        QTest::newRow("third of seven") << 7.0 / 3.0 << even << qint64(23333);
        QTest::newRow("tiny") << 0.00004 << away << qint64(0);
        QTest::newRow("negative zero") << -0.0 << even << qint64(0);
        // A double keeps fifteen significant digits reliably; these rows check that none are lost,
        // including a decimal half in the last place.
        QTest::newRow("fifteen digits") << 12345678901.2346 << even << qint64(123456789012346);
        QTest::newRow("fifteen digits, half to even") << 1234567890.12345 << even << qint64(12345678901234);
        QTest::newRow("fifteen digits, half away") << 1234567890.12345 << away << qint64(12345678901235);
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(Rounding, rounding);
        QFETCH(qint64, units);
        QCOMPARE(Money::fromDouble(value, rounding).units(), units);
    }

    void fromDoubleOutOfRange_data()
    {
        QTest::addColumn<double>("value");
        // 1e15 × 10000 is 1e19, above the qint64 maximum of about 9.22e18, so fromDouble must
        // throw std::range_error; infinity and NaN are refused the same way.
        QTest::newRow("above the 64-bit range") << 1e15;
        QTest::newRow("below the 64-bit range") << -1e15;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }
    void fromDoubleOutOfRange()
    {
        QFETCH(double, value);
        QVERIFY_THROWS_EXCEPTION(std::range_error, Money::fromDouble(value));
    }

    void roundDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<Rounding>("rounding");
        QTest::addColumn<double>("expected");
        const auto away = Rounding::HalfAwayFromZero;
        // roundDouble rounds a plain double to the given decimal places and returns a double,
        // reading decimal halves as fromDouble does.
        QTest::newRow("half away") << 12.005 << 2 << away << 12.01;
        // 2.675 is stored just below 2.675 in binary; it must still count as a half and go to
        // 2.68.
        QTest::newRow("binary below the half still a half") << 2.675 << 2 << away << 2.68;
        QTest::newRow("negative half away") << -0.005 << 2 << away << -0.01;
        QTest::newRow("sum noise") << 0.1 + 0.2 << 2 << away << 0.3;
        // The sum 1.004 + 0.001 is expected to behave as the decimal 1.005, so away rounding gives
        // 1.01.
        QTest::newRow("summed half") << 1.004 + 0.001 << 2 << away << 1.01;
        QTest::newRow("below half") << 0.004 << 2 << away << 0.0;
        QTest::newRow("half to even at two places") << 0.125 << 2 << Rounding::HalfEven << 0.12;
        QTest::newRow("whole") << 12.0 << 2 << away << 12.0;
    }
    void roundDouble()
    {
        QFETCH(double, value);
        QFETCH(int, places);
        QFETCH(Rounding, rounding);
        QFETCH(double, expected);
        const double rounded = Money::roundDouble(value, places, rounding);
        QCOMPARE(rounded, expected);
        // Whatever the row's mode, -0.004 rounds to zero and the result must be positive zero, not
        // -0.0.
        QVERIFY(!std::signbit(Money::roundDouble(-0.004, 2, rounding)));
    }

    void arithmetic()
    {
        // a is 2.5000 and b is 0.3333; 3333 × 3 = 9999 shows that multiplying by an integer keeps
        // exact units.
        const Money a = Money::fromUnits(25000);
        const Money b = Money::fromUnits(3333);
        QCOMPARE((a + b).units(), 28333);
        QCOMPARE((a - b).units(), 21667);
        QCOMPARE((-a).units(), -25000);
        QCOMPARE((b * 3).units(), 9999);
        // A default Money is zero; ten additions of 0.1 (1000 units each) must reach exactly
        // 10000, the units of 1.0, with no drift. Subtracting a then gives −15000.
        Money sum;
        for (int i = 0; i < 10; ++i)
            sum += Money::fromDouble(0.1);
        QCOMPARE(sum, Money::fromDouble(1.0));
        sum -= a;
        QCOMPARE(sum.units(), -15000);
        QVERIFY(b < a);
        QVERIFY(a >= a);
        QVERIFY(Money().isZero());
        // max + 1 passes the top; -top is min + 1, so subtracting 2 (not 1, which would land
        // exactly on min) goes past the bottom; top × 2 overflows too. Each must throw
        // std::range_error.
        const Money top = Money::fromUnits(std::numeric_limits<qint64>::max());
        QVERIFY_THROWS_EXCEPTION(std::range_error, top + Money::fromUnits(1));
        QVERIFY_THROWS_EXCEPTION(std::range_error, (-top) - Money::fromUnits(2));
        QVERIFY_THROWS_EXCEPTION(std::range_error, top * 2);
    }

    // Division by a whole number and multiplication by a quantity share their rounding.
    void dividedAndMultiplied_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("operand");
        QTest::addColumn<Rounding>("rounding");
        QTest::addColumn<qint64>("expected");
        const auto even = Rounding::HalfEven;
        const auto away = Rounding::HalfAwayFromZero;
        const QString by = QStringLiteral("/");
        const QString times = QStringLiteral("*");
        QTest::newRow("exact division") << qint64(30000) << by << 3.0 << even << qint64(10000);
        // 10000 / 3 = 3333.33… gives 3333 and 20000 / 3 = 6666.67… gives 6667; 5 / 2 = 2.5 goes to
        // even 2, 7 / 2 = 3.5 to even 4.
        QTest::newRow("thirds") << qint64(10000) << by << 3.0 << even << qint64(3333);
        QTest::newRow("two thirds") << qint64(20000) << by << 3.0 << even << qint64(6667);
        QTest::newRow("half to even, down") << qint64(5) << by << 2.0 << even << qint64(2);
        QTest::newRow("half to even, up") << qint64(7) << by << 2.0 << even << qint64(4);
        QTest::newRow("half away") << qint64(5) << by << 2.0 << away << qint64(3);
        QTest::newRow("negative half to even") << qint64(-5) << by << 2.0 << even << qint64(-2);
        QTest::newRow("negative half away") << qint64(-5) << by << 2.0 << away << qint64(-3);
        // The divisor's sign counts too: 5 / −2 = −2.5, away from zero gives −3.
        QTest::newRow("negative divisor") << qint64(5) << by << -2.0 << away << qint64(-3);
        QTest::newRow("half of one unit to even") << qint64(1) << by << 2.0 << even << qint64(0);
        QTest::newRow("whole quantity") << qint64(25000) << times << 3.0 << even << qint64(75000);
        QTest::newRow("decimal quantity") << qint64(19900) << times << 1.5 << even << qint64(29850);
        // 0.1 is inexact in binary, yet 10000 × 0.1 must yield exactly 1000 units.
        QTest::newRow("decimal quantity exact despite binary") << qint64(10000) << times << 0.1 << even << qint64(1000);
        QTest::newRow("half unit to even") << qint64(1) << times << 0.5 << even << qint64(0);
        QTest::newRow("half unit away") << qint64(1) << times << 0.5 << away << qint64(1);
        QTest::newRow("negative quantity") << qint64(33333) << times << -3.0 << even << qint64(-99999);
        QTest::newRow("third of a unit price") << qint64(10000) << times << 1.0 / 3.0 << even << qint64(3333);
    }
    void dividedAndMultiplied()
    {
        QFETCH(qint64, units);
        QFETCH(QString, operation);
        QFETCH(double, operand);
        QFETCH(Rounding, rounding);
        QFETCH(qint64, expected);
        const Money money = Money::fromUnits(units);
        // Division rows cast the operand to qint64, which drops any fraction, so they carry whole
        // numbers; the other rows pass the double to multiplied as given.
        const Money result = operation == QLatin1String("/") ? money.divided(qint64(operand), rounding)
                                                             : money.multiplied(operand, rounding);
        QCOMPARE(result.units(), expected);
    }

    // A zero divisor throws std::domain_error, not range_error.
    void dividedByZero() { QVERIFY_THROWS_EXCEPTION(std::domain_error, Money::fromUnits(1).divided(0)); }

    void toString_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("text");
        // toString rounds the units to the requested places, pads with zeros when more places are
        // asked for, and uses the given character as the decimal point.
        QTest::newRow("four places") << qint64(23333) << 4 << "."
                                     << "2.3333";
        QTest::newRow("two places, comma") << qint64(23333) << 2 << ","
                                           << "2,33";
        // 23350 units is 2.335; at two places the row expects 2.34, a half going away from zero;
        // likewise 2.5 with no places gives 3.
        QTest::newRow("two places, half away") << qint64(23350) << 2 << ","
                                               << "2,34";
        QTest::newRow("five places pad") << qint64(23333) << 5 << ","
                                         << "2,33330";
        QTest::newRow("no places") << qint64(25000) << 0 << ","
                                   << "3";
        QTest::newRow("negative") << qint64(-5) << 4 << "."
                                  << "-0.0005";
        // −4 units is −0.0004, which rounds to zero at two places and is printed without a minus
        // sign.
        QTest::newRow("negative rounds to zero") << qint64(-4) << 2 << "."
                                                 << "0.00";
        QTest::newRow("no thousands separator") << qint64(12345678900000) << 2 << ","
                                                << "1234567890,00";
    }
    void toString()
    {
        QFETCH(qint64, units);
        QFETCH(int, places);
        QFETCH(QString, point);
        QFETCH(QString, text);
        QCOMPARE(Money::fromUnits(units).toString(places, point.at(0)), text);
    }

    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("units");
        // With ',' as the separator, surrounding spaces, a sign and a missing whole or fraction
        // part are accepted; at least one digit is required, and a point is refused.
        QTest::newRow("comma") << "12,34" << true << qint64(123400);
        QTest::newRow("spaces and sign") << " -0,5 " << true << qint64(-5000);
        QTest::newRow("no fraction digits") << "7," << true << qint64(70000);
        QTest::newRow("no whole digits") << ",25" << true << qint64(2500);
        // The fifth decimal follows half to even: 1,00005 is 10000.5 units and gives 10000, while
        // 1,000051 is past the half and gives 10001.
        QTest::newRow("fifth decimal half to even") << "1,00005" << true << qint64(10000);
        QTest::newRow("fifth decimal above half") << "1,000051" << true << qint64(10001);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("point only") << "," << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("two points") << "1,2,3" << false << qint64(0);
        QTest::newRow("other separator") << "1.5" << false << qint64(0);
        // Seventeen nines times 10000 exceed the qint64 range, so parsing yields no value.
        QTest::newRow("too large") << "99999999999999999" << false << qint64(0);
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, units);
        const std::optional<Money> money = Money::fromText(text, QLatin1Char(','));
        QCOMPARE(money.has_value(), valid);
        if (valid)
            QCOMPARE(money->units(), units);
    }

    void storage()
    {
        // A price must survive conversion to double, to a QVariant holding a double, and to
        // four-place text with a comma, each time comparing equal to the original.
        const Money price = Money::fromDouble(2.3333);
        QCOMPARE(price.toDouble(), 2.3333);
        QCOMPARE(price.toVariant().typeId(), int(QMetaType::Double));
        QCOMPARE(Money::fromDouble(price.toVariant().toDouble()), price);
        QCOMPARE(Money::fromText(price.toString(4, QLatin1Char(',')), QLatin1Char(',')), price);
    }
};

// Runs every private slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
