/*
 * Exercises OrderItems against a fixture database. init seeds one company, one party, one sector
 * and two products before each test, and cleanup stops the fixture. The movimento helper stores a
 * movement through MovementService with a fixed header, and each test then reads it back through
 * OrderItems. One test checks the listed lines' product fields and their quantity and money
 * totals. The other runs over four movement types and compares the product's stored quantity with
 * what saldoSemALinha returns.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/MovementService.h"
#include "movements/OrderItems.h"

#include <QTest>

using namespace armavelo;

class TstOrderItems : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;

    Database &db() { return m_f.db(); }
    // Stores a movement of the given type and lines on 2026-03-01, with the header's other fields
    // fixed, and returns the id that cria gives back; hora lets a test order two movements of that
    // day.
    int movimento(const QString &tipo, const QList<MovementLine> &lines, const QTime &hora = QTime(10, 0))
    {
        return MovementService(db()).cria(
            MovementHeader{0, 1, QDate(2026, 3, 1), hora, tipo, 1, QString(), QStringLiteral(" admin às x")}, lines);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome) VALUES (1, 'Ana')"));
        db().exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (3, 'Balcão')"));
        db().exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao, Unidade) VALUES "
                                 "(1, 'P1', 'Parafuso', 'UN'), (2, 'P2', 'Porca', 'PC')"));
    }
    void cleanup() { m_f.stop(); }

    void linesWithNamesAndTotals()
    {
        // Each line is {product, quantity, price, sector}: product 2 with 1.5 at 0.33335 in sector
        // 3, and product 1 with 2 and no price or sector. The list comes back by product id, so
        // product 1 is at index 0 although it was stored second.
        const int id = movimento(QStringLiteral("S"), {{2, 1.5, 0.33335, 3}, {1, 2, {}, {}}});
        const QList<OrderItem> itens = OrderItems(db()).itens(id);
        QCOMPARE(itens.size(), 2);
        QCOMPARE(itens.at(0).produtoId, 1);
        QCOMPARE(itens.at(0).descricao, QStringLiteral("Parafuso"));
        // The line stored without a price lists a null preco and a default Money total.
        QVERIFY(itens.at(0).preco.isNull());
        QCOMPARE(itens.at(0).total, Money());
        QCOMPARE(itens.at(1).referencia, QStringLiteral("P2"));
        QCOMPARE(itens.at(1).unidade, QStringLiteral("PC"));
        QCOMPARE(itens.at(1).setor, QStringLiteral("Balcão"));
        // The price is stored as money (0.3334); times 1.5 rounds to four decimals.
        QCOMPARE(itens.at(1).total, Money::fromUnits(5001));
        // totalItens sums every quantity, priced or not: 1.5 + 2 = 3.5.
        QCOMPARE(OrderItems::totalItens(itens), 3.5);
        // total counts only the priced line, 1.5 × 0.3334; the unpriced line adds nothing.
        QCOMPARE(OrderItems::total(itens), 1.5 * 0.3334);
        // No movement was stored under id + 1, so the list is empty.
        QVERIFY(OrderItems(db()).itens(id + 1).isEmpty());
    }

    // Storing a movement's line again draws on the stock without the line it replaces.
    void balanceWithoutTheMovementsOwnLine_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("withoutTheLine");
        // After an entry of 10, storing 4 in each type leaves 6 for an exit, 14 for a return or an
        // entry, and 10 for a quote, which draws nothing; without the line the figure is 10 in
        // every row.
        QTest::newRow("exit") << "S" << 6.0 << 10.0;
        QTest::newRow("return") << "D" << 14.0 << 10.0;
        QTest::newRow("entry") << "E" << 14.0 << 10.0;
        QTest::newRow("quote") << "O" << 10.0 << 10.0;
    }
    void balanceWithoutTheMovementsOwnLine()
    {
        QFETCH(QString, tipo);
        QFETCH(double, balance);
        QFETCH(double, withoutTheLine);
        // An entry at 08:00 gives product 1 a stock of 10 before the tested movement.
        movimento(QStringLiteral("E"), {{1, 10, 2.0, {}}}, QTime(8, 0));
        const int id = movimento(tipo, {{1, 4, 2.0, {}}});
        QCOMPARE(db().scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = 1")).toDouble(),
                 balance);
        QCOMPARE(OrderItems(db()).saldoSemALinha(id, 1), withoutTheLine);
        // A product without a line in the movement: its balance as stored.
        QCOMPARE(OrderItems(db()).saldoSemALinha(id, 2), 0.0);
    }
};

QTEST_MAIN(TstOrderItems)
#include "tst_order_items.moc"
