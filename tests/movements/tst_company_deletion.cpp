/*
 * Tests CompanyDeletion against a fixture database that init seeds with two companies, one person,
 * two products and three entry movements, and that cleanup stops after each slot. Company 1 moves
 * 5 of product 1, and company 2 moves 7 of product 1 and 3 of product 2. The helpers count rows,
 * read a product's stored quantity and delete a company row. The delete is handed to exclui as a
 * callback, which lets the failure case throw from inside the deletion.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/CompanyDeletion.h"
#include "movements/MovementService.h"

#include <QTest>

#include <algorithm>
#include <tuple>

using namespace armavelo;

// A company deleted with its movements: the products it moved follow the history left, and a
// failure anywhere leaves the company, its movements and the stock as they were.
class TstCompanyDeletion : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    Database &db() { return m_f.db(); }
    int count(const char *table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
    }
    double stock(int produto)
    {
        return db()
            .scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = :P"), {{"P", produto}})
            .toDouble();
    }
    void remove(int empresa)
    {
        db().exec(QStringLiteral("DELETE FROM Empresa WHERE Empresa_ID = :E"), {{"E", empresa}});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        db().exec(
            QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um'), (2, 'Loja Dois')"));
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome) VALUES (1, 'Ana')"));
        db().exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao, Unidade) VALUES "
                                 "(1, 'P1', 'Parafuso', 'UN'), (2, 'P2', 'Porca', 'UN')"));
        MovementService service(db());
        // Together the three movements give product 1 a stock of 5 + 7 = 12 and product 2 a stock
        // of 3. These are the totals the failure case expects to find unchanged.
        for (const auto &[empresa, produto, quantidade] : {std::tuple{1, 1, 5.0}, {2, 1, 7.0}, {2, 2, 3.0}})
            service.cria(MovementHeader{0, empresa, QDate(2026, 3, 1), QTime(8, 0), QStringLiteral("E"), 1, QString(),
                                        QStringLiteral(" admin")},
                         {{produto, quantidade, 1.0, {}}});
    }
    void cleanup() { m_f.stop(); }

    void productsOfTheCompany()
    {
        QCOMPARE(CompanyDeletion::produtosMovimentados(db(), 1), QList<int>{1});
        // Company 2 moved two products, and the list is sorted before comparing so that only its
        // contents are checked, not its order.
        QList<int> both = CompanyDeletion::produtosMovimentados(db(), 2);
        std::sort(both.begin(), both.end());
        QCOMPARE(both, (QList<int>{1, 2}));
    }

    void deletionRecomputesWhatItMoved()
    {
        // Only company 1's movement of 5 remains. Product 1 goes from 12 to 5 and product 2 from 3
        // to 0, since nothing else moved it.
        CompanyDeletion::exclui(db(), 2, [this] { remove(2); });
        QCOMPARE(count("Empresa"), 1);
        QCOMPARE(count("Movimentacoes"), 1);
        QCOMPARE(stock(1), 5.0);
        QCOMPARE(stock(2), 0.0);
    }

    void failureLeavesEverything()
    {
        bool thrown = false;
        try {
            CompanyDeletion::exclui(db(), 2, [this] {
                remove(2);
                // Throwing after the company row is already gone checks that the row comes back
                // together with all three movements and both stocks.
                throw DatabaseError(QStringLiteral("falha"));
            });
        } catch (const DatabaseError &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(count("Empresa"), 2);
        QCOMPARE(count("Movimentacoes"), 3);
        QCOMPARE(stock(1), 12.0);
        QCOMPARE(stock(2), 3.0);
    }
};

QTEST_GUILESS_MAIN(TstCompanyDeletion)
#include "tst_company_deletion.moc"
