/*
 * Checks MovementCompany::empresaMovimento, which picks the company a movement is written with.
 * When the chooser is visible it returns the chosen value, otherwise the company in the header
 * query's model, and null when that model is missing or empty.
 */
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "app/Session.h"
#include "movements/ui/MovementCompany.h"

#include <QSqlQueryModel>
#include <QTest>

using namespace armavelo;

// The company a movement window writes with: the one chosen when the chooser shows, the header
// list's row otherwise.
class TstMovementCompany : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;

    Database &db() { return m_f.db(); }

private Q_SLOTS:
    // Each test gets a fresh fixture database; company 2 is added so that the header query can
    // return one or two rows.
    void init()
    {
        QVERIFY(m_f.start());
        test::LedgerHistory(db()).seedParties();
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'Loja Dois')"));
    }
    void cleanup() { m_f.stop(); }

    void empresaMovimento_data()
    {
        QTest::addColumn<bool>("escolhaVisivel");
        QTest::addColumn<QVariant>("escolhida");
        QTest::addColumn<int>("linhasCabecalho"); // -1: no header query
        QTest::addColumn<QVariant>("empresa");
        QTest::newRow("chooser shown takes the choice") << true << QVariant(2) << 2 << QVariant(2);
        QTest::newRow("chooser shown, nothing chosen") << true << QVariant() << 2 << QVariant();
        QTest::newRow("chooser hidden takes the header row") << false << QVariant(2) << 1 << QVariant(1);
        QTest::newRow("header without rows") << false << QVariant(2) << 0 << QVariant();
        QTest::newRow("no header query") << false << QVariant(2) << -1 << QVariant();
    }
    void empresaMovimento()
    {
        QFETCH(bool, escolhaVisivel);
        QFETCH(QVariant, escolhida);
        QFETCH(int, linhasCabecalho);
        QFETCH(QVariant, empresa);
        QSqlQueryModel header;
        // Filtering on Empresa_ID ≤ N yields N rows when companies 1 and 2 are the only ones; for
        // −1 the query is empty and a null model is passed instead.
        header.setQuery(Session::sqlQryEmpresa + QStringLiteral("\nWHERE E.Empresa_ID <= %1").arg(linhasCabecalho),
                        db().connection());
        QCOMPARE(header.rowCount(), qMax(0, linhasCabecalho));
        const QVariant result =
            MovementCompany::empresaMovimento(escolhaVisivel, escolhida, linhasCabecalho < 0 ? nullptr : &header);
        // Null results are compared by nullness alone, since toInt of a null gives 0 as well.
        QCOMPARE(result.isNull(), empresa.isNull());
        if (!empresa.isNull())
            QCOMPARE(result.toInt(), empresa.toInt());
    }
};

QTEST_GUILESS_MAIN(TstMovementCompany)
#include "tst_movement_company.moc"
