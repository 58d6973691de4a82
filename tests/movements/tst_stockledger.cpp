/*
 * Tests StockLedger::RecalculaSaldo, the StockBalance arithmetic it uses, and the
 * MovementQuestions stock confirmation. Each test starts from a fixture with two companies, two
 * people and four products holding a stale quantity of 99 and price of 9.9, so any product not
 * recomputed keeps those values. addLine writes a header and one line directly in SQL, without the
 * movement services, and addLedger turns a compact history string into such lines one day apart.
 * Results are read back from Produtos by stored and checkStored.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "app/DialogService.h"
#include "app/Transaction.h"
#include "movements/StockBalance.h"
#include "movements/StockLedger.h"
#include "movements/ui/MovementQuestions.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace armavelo;

class TstStockLedger : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    // Created in init over the fixture's database and reset in cleanup before the fixture stops.
    std::unique_ptr<StockLedger> m_ledger;
    // The movement number addLine uses when none is given; reset to 1 in init.
    int m_nextMovement = 1;

    Database &db() { return m_f.db(); }
    StockLedger &ledger() { return *m_ledger; }

    void seed()
    {
        db().exec(
            QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um'), (2, 'Loja Dois')"));
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) "
                                 "VALUES (1, 'Ana', 1, 0), (2, 'Beto', 0, 1)"));
        // Stale derived values, to see them overwritten.
        for (const char *name : {"Parafuso", "Porca", "Arruela", "Prego"})
            db().exec(QStringLiteral("INSERT INTO Produtos (Descricao, Quantidade, Preco) VALUES (:D, 99, 9.9)"),
                      {{"D", QString::fromLatin1(name)}});
    }

    // A header with one line; returns the movement number.
    int addLine(const QString &tipo, double quantidade, const QVariant &preco, const QDate &data,
                const QTime &hora = QTime(10, 0), int produto = 1, int empresa = 1, int id = 0)
    {
        // An explicit id may skip ahead. The next default becomes max(next, id + 1): after an
        // explicit 3 it is 4, and an explicit 2 when the next is 5 leaves it at 5.
        if (id == 0)
            id = m_nextMovement;
        m_nextMovement = qMax(m_nextMovement, id + 1);
        db().exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, Pessoa_ID) "
                                 "VALUES (:ID, :Emp, :Data, :Hora, :Tipo, 1)"),
                  {{"ID", id}, {"Emp", empresa}, {"Data", data}, {"Hora", hora}, {"Tipo", tipo}});
        db().exec(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade, Preco) "
                                 "VALUES (:ID, :Prod, :Qtd, :Preco)"),
                  {{"ID", id}, {"Prod", produto}, {"Qtd", quantidade}, {"Preco", preco}});
        return id;
    }

    // "E 10 2.00; S 4; E 5 -": type, quantity and price ("-" or none for empty), one day apart.
    void addLedger(const QString &history, int produto = 1)
    {
        // The first line falls on December 30, 2023, every line at 10:00. For example, "E 10 2; S
        // 4" puts the entry on the 30th and the exit on the 31st.
        QDate day(2023, 12, 30);
        // Empty pieces are skipped, so an empty history adds no line, and simplified() drops the
        // spaces around each piece.
        for (const QString &entry : history.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = entry.simplified().split(QLatin1Char(' '));
            // A third field of "-", or none at all, stores a null price.
            const QVariant preco =
                parts.size() > 2 && parts[2] != QLatin1String("-") ? QVariant(parts[2].toDouble()) : QVariant();
            addLine(parts[0], parts[1].toDouble(), preco, day, QTime(10, 0), produto);
            day = day.addDays(1);
        }
    }

    double stored(const char *column, int produto = 1)
    {
        // The column name is placed in the query text and only the product ID is bound.
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM Produtos WHERE Produto_ID = :P").arg(QLatin1String(column)),
                    {{"P", produto}})
            .toDouble();
    }

    void checkStored(double quantidade, double preco, int produto = 1)
    {
        QCOMPARE(stored("Quantidade", produto), quantidade);
        QCOMPARE(stored("Preco", produto), preco);
    }

private Q_SLOTS:
    // Brazilian Portuguese formatting is set once for all tests, so confirmation texts show
    // decimal commas such as 2,5.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void init()
    {
        QVERIFY(m_f.start());
        m_ledger = std::make_unique<StockLedger>(db());
        m_nextMovement = 1;
        seed();
    }
    void cleanup()
    {
        m_ledger.reset();
        m_f.stop();
    }

    void recalculaSaldo_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("preco");
        // E 10 at 2, then E 5 at 3 gives 15 at (20 + 15) / 15 = 2.3333; S 4 leaves 11 at the same
        // cost, and D 1 brings it to 12.
        QTest::newRow("worked example") << "E 10 2.00; E 5 3.00; S 4; D 1" << 12.0 << 2.3333;
        QTest::newRow("no lines") << "" << 0.0 << 0.0;
        QTest::newRow("return keeps the cost") << "E 10 2; D 5" << 15.0 << 2.0;
        QTest::newRow("exit keeps the cost") << "E 10 2; S 3" << 7.0 << 2.0;
        // E 2 at 4, then S 5 leaves -3; E 10 at 3 brings it to 7 at 3, the entry's price rather
        // than an average.
        QTest::newRow("entry on a negative balance takes its price") << "E 2 4; S 5; E 10 3" << 7.0 << 3.0;
        QTest::newRow("empty price on a negative balance") << "E 2 4; S 5; E 10 -" << 7.0 << 4.0;
        // E 5 at 2 and S 5 leave 0; E 3 at 7 then gives 3 at 7.
        QTest::newRow("entry at balance zero averages to its price") << "E 5 2; S 5; E 3 7" << 3.0 << 7.0;
        QTest::newRow("empty price moves the balance only") << "E 10 2; E 5 -" << 15.0 << 2.0;
        QTest::newRow("empty price alone") << "E 5 -" << 5.0 << 0.0;
        QTest::newRow("quotes only") << "O 10 5; O 3 2" << 0.0 << 0.0;
        QTest::newRow("quote among entries") << "E 10 2; O 5 9" << 10.0 << 2.0;
        QTest::newRow("negative entry to zero keeps the average") << "E 5 2; E -5 3" << 0.0 << 2.0;
        QTest::newRow("zero entry at zero keeps the average") << "E 5 2; S 5; E 0 3" << 0.0 << 2.0;
        QTest::newRow("zero entry on an empty history") << "E 0 3" << 0.0 << 0.0;
        // The prices become 1.0000 and 1.0001 on entry, and their average of 1.00005 rounds half
        // to even down to 1.0000.
        QTest::newRow("prices enter as money values") << "E 1 1.00004; E 1 1.00014" << 2.0 << 1.0;
        // 1.0001 and 1.0002 average to 1.00015, and half to even rounds that to 1.0002.
        QTest::newRow("average half to even, up") << "E 1 1.0001; E 1 1.0002" << 2.0 << 1.0002;
        QTest::newRow("average half to even, down") << "E 1 1.0000; E 1 1.0001" << 2.0 << 1.0;
        QTest::newRow("average of thirds") << "E 1 1; E 1 1; E 1 2" << 3.0 << 1.3333;
        // Quantities round to two decimals half away from zero, so 0.005 becomes 0.01.
        QTest::newRow("balance half away from zero") << "E 0.005 1" << 0.01 << 1.0;
        // 0.004 + 0.004 = 0.008 is summed before rounding and gives 0.01; rounding each line first
        // would give 0.
        QTest::newRow("quantities in full precision") << "E 0.004 1; E 0.004 1" << 0.01 << 1.0;
        QTest::newRow("negative balance half away from zero") << "S 0.005" << -0.01 << 0.0;
        // In binary, 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which must be stored as exactly 0.
        QTest::newRow("balance sum without binary noise") << "E 0.1 1; E 0.2 1; S 0.3" << 0.0 << 1.0;
        // 0.1 at 1.00, then 0.2 at 1.50: average (0.1 + 0.3) / 0.3 = 1.3333; the correcting entry
        // of -0.3 brings the balance to zero (5.6e-17 in binary) and keeps that average.
        QTest::newRow("correcting entry to zero keeps the average")
            << "E 0.1 1; E 0.2 1.5; E -0.3 1.2" << 0.0 << 1.3333;
        // The same with a price whose exact division would leave the money range (-1.2 / 5.6e-17).
        QTest::newRow("correcting entry to zero never overflows") << "E 0.1 1; E 0.2 1; E -0.3 5" << 0.0 << 1.0;
        // A sliver of 0.0001 left: (1 * 1.00 - 0.9999 * 1e12) / 0.0001 = -9.999e15 is beyond any
        // money value (about 9.2e14), so the average stays 1.0000.
        QTest::newRow("average beyond money keeps the previous") << "E 1 1; E -0.9999 1e12" << 0.0 << 1.0;
    }
    // Product 2 gets its history first, so its line takes movement 1 and product 1's lines follow.
    // Recomputing product 1 must leave product 2 at the stale 99 and 9.9.
    void recalculaSaldo()
    {
        QFETCH(QString, lines);
        QFETCH(double, quantidade);
        QFETCH(double, preco);
        // Another product's history must not count, nor be written.
        addLedger(QStringLiteral("E 100 50"), 2);
        addLedger(lines);
        ledger().RecalculaSaldo(1);
        checkStored(quantidade, preco);
        checkStored(99, 9.9, 2);
    }

    void lastLineDeleted()
    {
        addLedger(QStringLiteral("E 10 2"));
        ledger().RecalculaSaldo(1);
        checkStored(10, 2);
        db().exec(QStringLiteral("DELETE FROM ItensMovimentacoes WHERE Movimentacao_ID = 1 AND Produto_ID = 1"));
        // With its only line deleted, the product goes back to 0 and 0 instead of keeping the last
        // computed values.
        ledger().RecalculaSaldo(1);
        checkStored(0, 0);
    }

    void ordersByDateThenTime()
    {
        // The lines are inserted, and so numbered, out of chronological order, and only sorting by
        // date and then time gives 10 at 2.
        addLine(QStringLiteral("E"), 10, 2.0, QDate(2025, 1, 2), QTime(9, 0));
        addLine(QStringLiteral("S"), 10, QVariant(), QDate(2025, 1, 2), QTime(8, 0));
        addLine(QStringLiteral("E"), 10, 4.0, QDate(2024, 12, 31), QTime(23, 0));
        // 31/12 E 10 at 4, 02/01 08:00 S 10 (balance 0), 02/01 09:00 E 10 at 2.
        ledger().RecalculaSaldo(1);
        checkStored(10, 2);
    }

    void sameDateAndTime_data()
    {
        QTest::addColumn<bool>("higherNumberStoredFirst");
        QTest::newRow("lower number stored first") << false;
        QTest::newRow("higher number stored first") << true;
    }
    void sameDateAndTime()
    {
        QFETCH(bool, higherNumberStoredFirst);
        // Exit of 2 on March 1 as movement 1, leaving a balance of -2 before the same-second
        // entries.
        addLine(QStringLiteral("S"), 2, QVariant(), QDate(2025, 3, 1), QTime(8, 0), 1, 1, 1);
        // Same second; in number order: E 5 at 3 on balance -2 takes 3, then E 1 at 9 gives 4.5.
        // The other order would give 3.
        const QDate day(2025, 3, 2);
        const QTime time(10, 15, 30);
        // Movement numbers stay 2 and 3 whichever is inserted first, so the result depends on
        // numbers and not on insertion order.
        if (higherNumberStoredFirst) {
            addLine(QStringLiteral("E"), 1, 9.0, day, time, 1, 1, 3);
            addLine(QStringLiteral("E"), 5, 3.0, day, time, 1, 1, 2);
        } else {
            addLine(QStringLiteral("E"), 5, 3.0, day, time, 1, 1, 2);
            addLine(QStringLiteral("E"), 1, 9.0, day, time, 1, 1, 3);
        }
        // A second recomputation over its own output must give the same 4 at 4.5.
        for (int run = 0; run < 2; ++run) {
            ledger().RecalculaSaldo(1);
            checkStored(4, 4.5);
        }
    }

    void failureLeavesProductAsItWas_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("refuseWrite");
        QTest::addColumn<QString>("message");
        QTest::newRow("write refused") << "E 10 2" << true << "gravação recusada";
        // A price of 1e16 is beyond the money range and must make the call fail with a range
        // message instead of storing a value.
        QTest::newRow("price beyond any money value") << "E 10 2; E 1 1e16" << false << "fora da faixa";
    }
    void failureLeavesProductAsItWas()
    {
        QFETCH(QString, lines);
        QFETCH(bool, refuseWrite);
        QFETCH(QString, message);
        addLedger(lines);
        // Refusal is installed after the lines exist, so only the write to Produtos fails.
        if (refuseWrite)
            test::refuseProductUpdates(db(), QStringLiteral("gravação recusada"));
        // Both rows must throw DatabaseError; reaching QFAIL means the call returned normally.
        try {
            ledger().RecalculaSaldo(1);
            QFAIL("RecalculaSaldo should have failed");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // The stale values remain, so nothing written before the failure stayed.
        checkStored(99, 9.9);
        // No transaction was left open.
        Transaction next(db());
        next.commit();
    }

    // The engine refuses codes other than the four; the arithmetic still ignores any it is given.
    void unknownTypesCountForNothing()
    {
        using Line = StockBalance::LedgerLine;
        const QList<Line> lines{{"X", 10, 5.0}, {"e", 3, 4.0}, {"", 1, 1.0}, {"E", 2, 3.0}, {"EE", 7, 1.0}};
        // Only the "E" line of 2 at 3 counts; "X", lowercase "e", the empty code and "EE" are all
        // ignored.
        QCOMPARE(StockBalance::calcula(lines), (StockBalance::Balance{2.0, Money::fromDouble(3.0)}));
    }

    // Inside a caller's transaction the recomputation is part of it: rolled back with it.
    void recalculaFollowsTheCallersTransaction()
    {
        {
            // outer goes out of scope at the closing brace without a commit. Both the inserted
            // lines and the recomputed values must disappear with it.
            Transaction outer(db());
            addLedger(QStringLiteral("E 10 2"));
            ledger().RecalculaSaldo(1);
            checkStored(10, 2);
        }
        checkStored(99, 9.9);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toInt(), 0);
        QCOMPARE(db().transactionDepth(), 0);
    }

    void missingProductIsLeftAlone()
    {
        // A product ID with no row must neither throw nor insert a product; the count stays at
        // four.
        ledger().RecalculaSaldo(999);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(), 4);
    }

    void confereSaldo_data()
    {
        QTest::addColumn<double>("estoque");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("resposta"); // NoButton: nothing queued
        QTest::addColumn<bool>("continua");
        QTest::addColumn<QString>("texto"); // empty: no question
        // Every question ends with "!", a carriage return and the confirmation question.
        const QString tail = QStringLiteral("!\rDeseja continuar mesmo assim?");
        // No question is asked when the quantity does not exceed the stock.
        QTest::newRow("equal passes silently") << 12.0 << 12.0 << "12" << int(NoButton) << true << QString();
        QTest::newRow("less passes silently") << 12.0 << 3.0 << "3" << int(NoButton) << true << QString();
        QTest::newRow("one more, Yes") << 12.0 << 13.0 << "13" << int(Yes) << true
                                       << "Você tem 12 itens em estoque e quer dar saída em 13" + tail;
        QTest::newRow("one more, No") << 12.0 << 13.0 << "13" << int(No) << false
                                      << "Você tem 12 itens em estoque e quer dar saída em 13" + tail;
        // Left unanswered, the question counts as No and the exit does not go ahead.
        QTest::newRow("unanswered takes No") << 12.0 << 13.0 << "13" << int(NoButton) << false
                                             << "Você tem 12 itens em estoque e quer dar saída em 13" + tail;
        // The typed text "3,0" appears as entered, while the stock is formatted with a decimal
        // comma.
        QTest::newRow("decimal comma, text as typed") << 2.5 << 3.0 << "3,0" << int(Yes) << true
                                                      << "Você tem 2,5 itens em estoque e quer dar saída em 3,0" + tail;
        QTest::newRow("negative stock") << -3.0 << 1.0 << "1" << int(Yes) << true
                                        << "Você tem -3 itens em estoque e quer dar saída em 1" + tail;
        // 0.1 + 0.2 is 0.30000000000000004 in binary and must print as 0,3 at fifteen significant
        // digits.
        QTest::newRow("fifteen significant digits") << 0.1 + 0.2 << 1.0 << "1" << int(Yes) << true
                                                    << "Você tem 0,3 itens em estoque e quer dar saída em 1" + tail;
        // 1234567 must print without grouping separators.
        QTest::newRow("no thousands separator")
            << 1234567.0 << 2000000.0 << "2000000" << int(Yes) << true
            << "Você tem 1234567 itens em estoque e quer dar saída em 2000000" + tail;
    }
    void confereSaldo()
    {
        QFETCH(double, estoque);
        QFETCH(double, quantidade);
        QFETCH(QString, digitado);
        QFETCH(int, resposta);
        QFETCH(bool, continua);
        QFETCH(QString, texto);
        auto &dialogs = DialogService::instance();
        // An answer is queued only for rows that expect one, so NoButton rows leave the question
        // unanswered.
        if (resposta != NoButton)
            dialogs.queueAnswer(resposta);
        QCOMPARE(MovementQuestions::ConfereSaldo(estoque, quantidade, digitado), continua);
        if (texto.isEmpty()) {
            QVERIFY(dialogs.shown().isEmpty());
            return;
        }
        QCOMPARE(dialogs.shown().size(), 1);
        const ShownDialog shown = dialogs.last();
        QCOMPARE(shown.caption, QStringLiteral("Atenção"));
        QCOMPARE(shown.text, texto);
        QCOMPARE(shown.icon, MessageIcon::Information);
        QCOMPARE(shown.buttons, Yes | No);
        // The question counts as answered only in rows that queued an answer.
        QCOMPARE(shown.answered, resposta != NoButton);
    }
};

QTEST_GUILESS_MAIN(TstStockLedger)
#include "tst_stockledger.moc"
