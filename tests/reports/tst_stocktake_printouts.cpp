/*
 * Tests the three stocktake printouts (count sheet, differences list and count history) against a
 * small ledger that is rebuilt before every test and torn down after it. init seeds four products
 * with entries and exits, recalculates their balances, opens count 1 and records counts for three
 * of the four products. Each test then calls a StocktakeReport builder and compares the texts of
 * named fields on the resulting pages. Quantities and values come out with a comma as the decimal
 * separator and two places.
 */
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/StockLedger.h"
#include "movements/Stocktake.h"
#include "reports/CompanyHeader.h"
#include "reports/ReportPage.h"
#include "reports/StocktakeReport.h"

#include <QTest>

using namespace armavelo;
using reports::CompanyHeader;
using reports::StocktakeReport;

class TstStocktakePrintouts : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;

    Database &db() { return m_f.db(); }

private Q_SLOTS:
    // A count over B (4 at 1.25: 3 counted), A (6 at 2.00: 8 counted), C (2 at 1.00: not
    // counted) and D (1 at 3.3333: 4 counted).
    void init()
    {
        // Every test depends on a fresh fixture; if it fails to start, nothing below can run.
        QVERIFY(m_f.start());
        test::LedgerHistory history(db());
        history.seedParties();
        // Products are added in the order B, A, C, D, so their ids are 1 to 4 in that order and
        // not in reference order.
        for (const char *ref : {"B", "A", "C", "D"})
            history.addProduto(QString::fromLatin1(ref));
        // Product 1 (B) gets 3 at 1 and 1 at 2, so 4 units worth 5, which averages 1.25.
        history.add(1, QStringLiteral("E 3 1; E 1 2"));
        // Product 2 (A) gets 10 in at 2 and 4 out, leaving 6 at 2.00.
        history.add(2, QStringLiteral("E 10 2; S 4"));
        history.add(3, QStringLiteral("E 2 1"));
        history.add(4, QStringLiteral("E 1 3.3333"));
        // Gives every product a unit and a location, so the sheet's location column has a value to
        // compare.
        db().exec(QStringLiteral("UPDATE Produtos SET Unidade = 'UN', Localizacao = 'Prateleira 1'"));
        // Recalculates the stored balances of all four products from the seeded history before the
        // count is opened.
        StockLedger(db()).RecalculaSaldos({1, 2, 3, 4});
        Stocktake s(db(), QStringLiteral("ana"), QStringLiteral("caixa1"));
        // The count covers all four products; product 3 (C) is never counted, so it stays blank on
        // the differences list.
        const int id = s.abre(1, QDateTime(QDate(2024, 1, 10), QTime(12, 0)));
        s.conta(id, 1, 3);
        s.conta(id, 2, 8);
        s.conta(id, 4, 4);
    }
    void cleanup() { m_f.stop(); }

    // The sheet lists the scope in reference (or description) order and hides the system's
    // quantity unless asked.
    void sheet()
    {
        // The last argument chooses whether the system quantity column is printed.
        const auto blind = StocktakeReport::folha(db(), CompanyHeader(), 1, false);
        // The order is A, B, C, D although the ids run B, A, C, D, so the sheet sorts by reference
        // and not by id.
        QCOMPARE(blind.texts(QStringLiteral("fldReferencia")), (QStringList{"A", "B", "C", "D"}));
        QCOMPARE(blind.texts(QStringLiteral("fldLocalizacao")).value(0), QStringLiteral("Prateleira 1"));
        QVERIFY(blind.texts(QStringLiteral("fldSistema")).isEmpty());
        const auto shown = StocktakeReport::folha(db(), CompanyHeader(), 1, true);
        // The values follow the printed order: A 6, B 4, C 2, D 1.
        QCOMPARE(shown.texts(QStringLiteral("fldSistema")), (QStringList{"6,00", "4,00", "2,00", "1,00"}));
        // An unknown count id throws DatabaseError instead of producing an empty page.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, StocktakeReport::folha(db(), CompanyHeader(), 9, false));
    }

    // A: +2 × 2.00 = 4.00; B: -1 × 1.25 = -1.25; C: not counted (blank); D: +3 × 3.3333 = 9.9999
    // = 10.00 to the cent. Surpluses 14.00, shortages -1.25, net 12.75.
    void differences()
    {
        const auto doc = StocktakeReport::diferencas(db(), CompanyHeader(), 1);
        QCOMPARE(doc.texts(QStringLiteral("fldReferencia")), (QStringList{"A", "B", "C", "D"}));
        QCOMPARE(doc.texts(QStringLiteral("fldSistema")), (QStringList{"6,00", "4,00", "2,00", "1,00"}));
        // The uncounted product gives empty strings, not zeros, in its counted, difference and
        // value columns.
        QCOMPARE(doc.texts(QStringLiteral("fldContado")), (QStringList{"8,00", "3,00", "", "4,00"}));
        QCOMPARE(doc.texts(QStringLiteral("fldDiferenca")), (QStringList{"2,00", "-1,00", "", "3,00"}));
        QCOMPARE(doc.texts(QStringLiteral("fldValor")), (QStringList{"4,00", "-1,25", "", "10,00"}));
        // valTotal0, valTotal1 and valTotal2 are the surplus, shortage and net totals: 4.00 +
        // 10.00, -1.25, and 14.00 - 1.25.
        QCOMPARE(doc.texts(QStringLiteral("valTotal0")), QStringList{"14,00"});
        QCOMPARE(doc.texts(QStringLiteral("valTotal1")), QStringList{"-1,25"});
        QCOMPARE(doc.texts(QStringLiteral("valTotal2")), QStringList{"12,75"});

        // Closed, the printout shows what closing kept.
        Stocktake(db(), QStringLiteral("ana"), QStringLiteral("caixa1")).fecha(1, false);
        // After closing, the report is read again to check that the kept system quantities and
        // totals match those of the open count.
        const auto closed = StocktakeReport::diferencas(db(), CompanyHeader(), 1);
        QCOMPARE(closed.texts(QStringLiteral("fldSistema")), (QStringList{"6,00", "4,00", "2,00", "1,00"}));
        QCOMPARE(closed.texts(QStringLiteral("valTotal2")), QStringList{"12,75"});
    }

    void history()
    {
        Stocktake s(db(), QStringLiteral("ana"), QStringLiteral("caixa1"));
        // Closes count 1, then opens and cancels a second count at a later time, so the history
        // holds one row in each state.
        s.fecha(1, true);
        s.cancela(s.abre(1, QDateTime(QDate(2024, 2, 1), QTime(8, 30))));
        const auto doc = StocktakeReport::historico(db(), CompanyHeader());
        // Rows come newest first: count 2 (01/02) before count 1 (10/01).
        QCOMPARE(doc.texts(QStringLiteral("fldID")), (QStringList{"2", "1"}));
        QCOMPARE(doc.texts(QStringLiteral("fldSituacao")), (QStringList{"Cancelado", "Fechado"}));
        QCOMPARE(doc.texts(QStringLiteral("fldMomento")), (QStringList{"01/02/2024 08:30", "10/01/2024 12:00"}));
        // The cancelled count recorded no counts; count 1 has the three counted products.
        QCOMPARE(doc.texts(QStringLiteral("fldContados")), (QStringList{"0", "3"}));
        // The cancelled count leaves its entry and exit columns blank.
        QCOMPARE(doc.texts(QStringLiteral("fldEntrada")), (QStringList{"", "7"}));
        QCOMPARE(doc.texts(QStringLiteral("fldSaida")), (QStringList{"", "8"}));
    }
};

QTEST_MAIN(TstStocktakePrintouts)
#include "tst_stocktake_printouts.moc"
