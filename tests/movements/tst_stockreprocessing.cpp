/*
 * Qt Test cases for StockReprocessing, the pass that rewrites every product's stored Quantidade
 * and Preco from its movement lines. Its results are checked against the per-product
 * StockLedger::RecalculaSaldo(s) and against StockCheck, which recomputes and compares without
 * writing. Each test gets a fresh fixture database and a LedgerHistory that seeds parties,
 * products and lines written in a short text form such as "E 10 2; S 4". The pass is driven either
 * whole through run() or in slices through inicia, continua, cancela and conclui, and its progress
 * and retry callbacks are recorded to check what it reports. A failure, a cancellation or a
 * rolled-back caller's transaction must leave the stored values as they were and the transaction
 * depth at zero.
 */
#include "HeldWriteLock.h"
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "app/Transaction.h"
#include "movements/StockCheck.h"
#include "movements/StockLedger.h"
#include "movements/StockReprocessing.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace armavelo;
using State = StockReprocessing::State;

class TstStockReprocessing : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    // Built in init from the fixture's Database and dropped in cleanup before the fixture stops,
    // so it never outlives the run it was built on.
    std::unique_ptr<test::LedgerHistory> m_history;

    Database &db() { return m_f.db(); }
    test::LedgerHistory &history() { return *m_history; }

    // Every product's stored pair, in Produto_ID order.
    QList<QPair<QVariant, QVariant>> storedValues()
    {
        // Values are kept as the QVariants read, unconverted, so a snapshot taken before a pass
        // can be compared exactly after a rollback, or after a rebuild to show RecalculaSaldo
        // changes nothing.
        QList<QPair<QVariant, QVariant>> values;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Quantidade, Preco FROM Produtos ORDER BY Produto_ID"));
        while (q.next())
            values.append({q.value(0), q.value(1)});
        return values;
    }

    // Three products with histories and a fourth without any line, all with stale values.
    void seedFour()
    {
        // Later tests address A to D as products 1 to 4, in this order.
        for (const char *ref : {"A", "B", "C", "D"})
            history().addProduto(QString::fromLatin1(ref));
        // A ends at 6 at 2.00, and B at 6 at 3.00 (5 in, 1 returned). C goes 1 at 1.00, then -2,
        // then 2 at 5.00 taken whole on the negative balance, ending at 0 at 5.00.
        history().add(1, QStringLiteral("E 10 2; S 4"));
        history().add(2, QStringLiteral("E 5 3; D 1"));
        history().add(3, QStringLiteral("E 1 1; S 3; E 2 5"));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        m_history = std::make_unique<test::LedgerHistory>(db());
        history().seedParties();
    }
    void cleanup()
    {
        // The helper goes first because it was built on the fixture's Database.
        m_history.reset();
        m_f.stop();
    }

    // The edge cases of the bulk rebuild, under the rules of RecalculaSaldo.
    void rebuild_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("preco");
        // Each row gives the product's lines and its expected stored balance and average. In the
        // first row, 10 at 2.00 less 15 leaves -5, so the entry of 10 at 4.00 ends at 5 at 4.00
        // instead of averaging.
        QTest::newRow("entry on a negative balance takes its price") << "E 10 2.00; S 15; E 10 4.00" << 5.0 << 4.0;
        QTest::newRow("a return raises the balance, not the cost") << "E 10 2; D 5" << 15.0 << 2.0;
        QTest::newRow("quotes only") << "O 10 5; O 3 2" << 0.0 << 0.0;
        QTest::newRow("no lines") << "" << 0.0 << 0.0;
        // 3 at 1.00, then (3 × 1.00 + 1 × 2.00) / 4 = 1.25.
        QTest::newRow("1 and 2 at 1.00, then 1 at 2.00") << "E 1 1.00; E 2 1.00; E 1 2.00" << 4.0 << 1.25;
        // Rounded once at the end: after every entry it would be 1.0001.
        QTest::newRow("average rounded once") << "E 1 1; E 2 1.0001; E 1 1" << 4.0 << 1.0;
        // Stored rounded to two decimals, as RecalculaSaldo stores it.
        QTest::newRow("balance rounded") << "E 0.005 1" << 0.01 << 1.0;
        QTest::newRow("empty price moves the balance only") << "E 10 2; E 5 -" << 15.0 << 2.0;
        // 5 in, then -5 brings the balance to 0; the expected average stays at the 2.00 it had,
        // not the 3 of the last line.
        QTest::newRow("negative entry to zero keeps the average") << "E 5 2; E -5 3" << 0.0 << 2.0;
        // (10 × 2 + 5 × 3) / 15 = 2.3333; the exit of 4 and the return of 1 take the balance to 12
        // without touching the average.
        QTest::newRow("worked example") << "E 10 2.00; E 5 3.00; S 4; D 1" << 12.0 << 2.3333;
    }
    void rebuild()
    {
        QFETCH(QString, lines);
        QFETCH(double, quantidade);
        QFETCH(double, preco);
        // Neighbours on both sides show that the tested product's lines don't leak into the
        // products rebuilt before or after it. 7 at 1.5 less 2 stays 5 at 1.5, and 3 at 8 stays 3
        // at 8.
        const int before = history().addProduto(QStringLiteral("antes"));
        const int produto = history().addProduto(QStringLiteral("este"));
        const int after = history().addProduto(QStringLiteral("depois"));
        history().add(before, QStringLiteral("E 7 1.5; S 2"));
        history().add(produto, lines);
        // Only this line carries an explicit 2020 date; its expected 3 at 8.00 shows it stays with
        // its own product whatever its date.
        history().add(after, QStringLiteral("E 3 8"), QDate(2020, 1, 1));
        StockReprocessing pass(db());
        QCOMPARE(pass.run(), State::Finished);
        // Three products count as rebuilt even in the rows with no lines or only quotes, so every
        // product counts, moved or not.
        QCOMPARE(pass.reconstruidos(), 3);
        QCOMPARE(history().quantidade(produto), quantidade);
        QCOMPARE(history().preco(produto), preco);
        QCOMPARE(history().quantidade(before), 5.0);
        QCOMPARE(history().preco(before), 1.5);
        QCOMPARE(history().quantidade(after), 3.0);
        QCOMPARE(history().preco(after), 8.0);
        // The movement windows' routine finds nothing to change afterwards.
        const auto rebuilt = storedValues();
        StockLedger(db()).RecalculaSaldos({before, produto, after});
        QCOMPARE(storedValues(), rebuilt);
        // With no caller's transaction, the pass opens and ends its own, leaving the depth at 0.
        QCOMPARE(db().transactionDepth(), 0);
    }

    // Lines of the same date and time come in movement-number order; the date comes first.
    void ledgerOrder()
    {
        const int produto = history().addProduto(QStringLiteral("X"));
        const QDate day(2024, 3, 1);
        // Typed in this order, but dated so that the exit comes first.
        history().addLine(produto, QStringLiteral("E"), 10, 2.0, day.addDays(1), QTime(9, 0), 5);
        history().addLine(produto, QStringLiteral("S"), 15, QVariant(), day, QTime(9, 0), 7);
        // Same second: movement 8 (on the negative balance, takes its price) before 9 (averages).
        history().addLine(produto, QStringLiteral("E"), 10, 4.0, day.addDays(2), QTime(8, 0), 9);
        history().addLine(produto, QStringLiteral("E"), 10, 3.0, day.addDays(2), QTime(8, 0), 8);
        StockReprocessing pass(db());
        QCOMPARE(pass.run(), State::Finished);
        // -15, +10 at 2 (negative: average 2), +10 at 3 (at -5: average 3), +10 at 4: (4*10 + 5*3) / 15.
        QCOMPARE(history().quantidade(produto), 15.0);
        QCOMPARE(history().preco(produto), 3.6667);
        const auto rebuilt = storedValues();
        StockLedger(db()).RecalculaSaldo(produto);
        QCOMPARE(storedValues(), rebuilt);
    }

    // Random histories over many products: the pass and the per-product routine agree everywhere.
    void agreesWithRecalculaSaldo()
    {
        // A fixed seed, so every run draws the same 600 lines and a failure can be reproduced.
        QRandomGenerator random(20240601);
        // E and S are listed twice, so entries and exits are each drawn twice as often as returns
        // and quotes.
        const QStringList types{QStringLiteral("E"), QStringLiteral("E"), QStringLiteral("S"),
                                QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("O")};
        QList<int> produtos;
        for (int p = 0; p < 40; ++p)
            produtos << history().addProduto(QStringLiteral("R%1").arg(p));
        const QDate start(2022, 1, 1);
        // The 600 inserts share one transaction, committed before the pass, so the pass starts
        // with no caller's transaction open.
        Transaction writing(db());
        for (int i = 0; i < 600; ++i) {
            const int produto = produtos.at(int(random.bounded(produtos.size())));
            const QString tipo = types.at(int(random.bounded(types.size())));
            // Quantities run from 0.01 to 39.99. One price in ten is empty; the rest run from
            // 0.0001 to 8.9999.
            const double quantidade = double(random.bounded(1, 4000)) / 100;
            const QVariant preco =
                random.bounded(10) == 0 ? QVariant() : QVariant(double(random.bounded(1, 90000)) / 10000);
            // Few distinct moments, so many lines share a date and time.
            history().addLine(produto, tipo, quantidade, preco, start.addDays(int(random.bounded(30))),
                              QTime(int(random.bounded(8, 10)), 0));
        }
        writing.commit();
        StockReprocessing pass(db());
        QCOMPARE(pass.run(), State::Finished);
        // Each of the 40 products counts as rebuilt, whether or not the draw gave it any line.
        QCOMPARE(pass.reconstruidos(), produtos.size());
        const auto rebuilt = storedValues();
        StockLedger(db()).RecalculaSaldos(produtos);
        QCOMPARE(storedValues(), rebuilt);
        // StockCheck only reads; it finds nothing to report and says it compared all 40.
        StockCheck check(db());
        QCOMPARE(check.confere().size(), 0);
        QCOMPARE(check.conferidos(), produtos.size());
    }

    void failureMidwayLeavesEveryProductAsBefore()
    {
        seedFour();
        // Product updates are refused with this message. The two progress calls below show the
        // refusal hits product 3, after products 1 and 2 were written.
        test::refuseProductUpdates(db(), QStringLiteral("gravação recusada"), 3);
        const auto before = storedValues();
        StockReprocessing pass(db());
        int progressCalls = 0;
        // A report comes once per product written; returning true lets the pass go on.
        pass.setProgress([&](const StockReprocessing::Progress &) { return ++progressCalls > 0; });
        try {
            // A refused write comes out of run() as a thrown DatabaseError, not as a returned
            // state.
            pass.run();
            QFAIL("the pass should have failed");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("gravação recusada")), qPrintable(e.message()));
        }
        QCOMPARE(progressCalls, 2);       // products 1 and 2 were rebuilt before the failure...
        QCOMPARE(storedValues(), before); // ...and rolled back with it
        QCOMPARE(db().transactionDepth(), 0);
        test::allowProductUpdates(db());
        // The same pass object runs again once writes are allowed. C ends at 0 at 5.00: its entry
        // of 2 is taken at its own price on the -2 balance.
        QCOMPARE(pass.run(), State::Finished);
        QCOMPARE(history().quantidade(3), 0.0);
        QCOMPARE(history().preco(3), 5.0);
    }

    void cancelLeavesEverythingAsBefore()
    {
        seedFour();
        const auto before = storedValues();
        StockReprocessing pass(db());
        QList<int> seen;
        // The callback sees product 1 and answers true, then sees product 2 and answers false,
        // which cancels the pass right after that product.
        pass.setProgress([&](const StockReprocessing::Progress &p) {
            seen << p.produto;
            return p.produto < 2;
        });
        QCOMPARE(pass.run(), State::Cancelled);
        QCOMPARE(seen, (QList<int>{1, 2}));
        QCOMPARE(storedValues(), before);
        QCOMPARE(db().transactionDepth(), 0);
        // Cancelled work counts for nothing: reconstruidos stays 0 although two products were
        // processed.
        QCOMPARE(pass.reconstruidos(), 0);
    }

    void slices()
    {
        seedFour();
        const auto before = storedValues();
        StockReprocessing pass(db());
        QList<StockReprocessing::Progress> reports;
        pass.setProgress([&](const StockReprocessing::Progress &p) {
            reports << p;
            return true;
        });
        // inicia opens the pass. Each continua(n) goes through at most n more products and answers
        // Running while any remain.
        pass.inicia();
        QCOMPARE(pass.continua(1), State::Running);
        QCOMPARE(pass.continua(2), State::Running);
        // Nothing is visible outside the pass until it commits: cancelling takes it all back.
        pass.cancela();
        QCOMPARE(pass.state(), State::Cancelled);
        QCOMPARE(storedValues(), before);

        reports.clear();
        // A second inicia on the same object starts over after the cancel.
        pass.inicia();
        QCOMPARE(pass.continua(3), State::Running);
        // 3 products, then the last 1: Finished comes as soon as all 4 are done, and conclui is
        // what makes them visible.
        QCOMPARE(pass.continua(3), State::Finished);
        pass.conclui();
        QCOMPARE(pass.reconstruidos(), 4);
        QCOMPARE(reports.size(), 4);
        QCOMPARE(reports.first().referencia, QStringLiteral("A"));
        QCOMPARE(reports.last().referencia, QStringLiteral("D"));
        QCOMPARE(reports.last().produto, 4);
        QCOMPARE(reports.last().produtos, 4);
        // linhas accumulates over the products reported so far: A's 2, B's 2, C's 3 and D's none
        // make 7, equal to totalLinhas at the end.
        QCOMPARE(reports.at(0).linhas, 2);
        QCOMPARE(reports.last().linhas, 7);
        QCOMPARE(reports.last().totalLinhas, 7);
        QCOMPARE(history().quantidade(1), 6.0);
        // D has no lines, so its stale stored quantity becomes 0.
        QCOMPARE(history().quantidade(4), 0.0);
        QCOMPARE(db().transactionDepth(), 0);
    }

    void emptyDatabase()
    {
        StockReprocessing pass(db());
        // With no products the pass still finishes, and the check has nothing to compare.
        QCOMPARE(pass.run(), State::Finished);
        QCOMPARE(pass.reconstruidos(), 0);
        QCOMPARE(StockCheck(db()).confere().size(), 0);
    }

    // Inside a caller's transaction the pass belongs to it and is rolled back with it.
    void followsTheCallersTransaction()
    {
        seedFour();
        const auto before = storedValues();
        {
            // outer is destroyed without a commit; the pass's writes, visible inside it, go with
            // its rollback.
            Transaction outer(db());
            QCOMPARE(StockReprocessing(db()).run(), State::Finished);
            QCOMPARE(history().quantidade(1), 6.0);
        }
        QCOMPARE(storedValues(), before);
    }

    void checkFindsValuesChangedBehindTheProgramsBack()
    {
        seedFour();
        StockCheck check(db());
        // Stale values everywhere before the rebuild.
        QCOMPARE(check.confere().size(), 4);
        QCOMPARE(StockReprocessing(db()).run(), State::Finished);
        QCOMPARE(check.confere().size(), 0);
        QCOMPARE(check.conferidos(), 4);

        // These writes bypass the program: A's price is off by 0.00001, and C gets 6.5 where its
        // history gives 0.
        db().exec(QStringLiteral("UPDATE Produtos SET Preco = 2.00001 WHERE Produto_ID = 1"));
        db().exec(QStringLiteral("UPDATE Produtos SET Quantidade = 6.5 WHERE Produto_ID = 3"));
        const QList<StockCheck::Diferenca> found = check.confere();
        // Only the two altered products come back, in product order, each with its stored and its
        // recalculated values.
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).referencia, QStringLiteral("A"));
        QCOMPARE(found.at(0).precoGravado, 2.00001);
        QCOMPARE(found.at(0).recalculado.preco.toDouble(), 2.0);
        QCOMPARE(found.at(0).quantidadeGravada, 6.0);
        QCOMPARE(found.at(1).referencia, QStringLiteral("C"));
        QCOMPARE(found.at(1).quantidadeGravada, 6.5);
        QCOMPARE(found.at(1).recalculado.quantidade, 0.0);
        // Nothing was written by the check, and no lock is left.
        QCOMPARE(history().quantidade(3), 6.5);
        QCOMPARE(db().transactionDepth(), 0);
    }

    // A product never moved, with nothing stored, matches (shown as 0 everywhere).
    void emptyStoredValuesCountAsZero()
    {
        // Both products are stored with null Quantidade and Preco.
        const int quiet = history().addProduto(QStringLiteral("Q"), QVariant(), QVariant());
        const int moved = history().addProduto(QStringLiteral("M"), QVariant(), QVariant());
        history().add(moved, QStringLiteral("E 1 1"));
        const QList<StockCheck::Diferenca> found = StockCheck(db()).confere();
        // Only the moved product differs: it recalculates to 1 at 1.00 against nothing stored,
        // while the quiet one recalculates to 0 and its nulls match.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).produtoId, moved);
        Q_UNUSED(quiet);
    }

    // Another workstation holds the database for a moment (its own thread, released after a
    // while): the pass, at once or in slices, says it tries again and completes.
    void retriesWhileAnotherWorkstationHoldsTheDatabase_data()
    {
        QTest::addColumn<bool>("inSlices");
        QTest::newRow("at once") << false;
        QTest::newRow("in slices") << true;
    }
    void retriesWhileAnotherWorkstationHoldsTheDatabase()
    {
        QFETCH(bool, inSlices);
        seedFour();
        const test::ShortLockWaits shortWaits;
        // A second connection on the same file runs the pass, so the pass has to compete for the
        // file with the lock the thread takes.
        Database own;
        QVERIFY(own.open(m_f.temp().location()));
        QSemaphore held;
        std::atomic<bool> wasHeld{false};
        // The thread takes the write lock, records whether it got it and lets the main thread go.
        // It keeps the lock for 700 ms, until the lambda returns and the lock goes out of scope.
        QThread *other = QThread::create([&] {
            test::HeldWriteLock lock(m_f.temp().location());
            wasHeld = lock.isHeld();
            held.release();
            QThread::msleep(700);
        });
        other->start();
        // Blocks until the lock is taken, so the pass is sure to start against a held database.
        held.acquire();
        QVERIFY(wasHeld);
        StockReprocessing pass(own);
        QList<int> attempts;
        // A notice comes before each new attempt, with its number and a wait. The first notice is
        // for attempt 2; the first try raises none.
        pass.setRetryNotice([&](int attempt, int espera) {
            attempts << attempt;
            QVERIFY(espera > 0);
        });
        State state = State::Idle;
        // In slices the caller does the waiting. While the pass says Running or Waiting, the loop
        // sleeps espera() ms and continues one product. Finished still needs conclui to commit,
        // and conclui's result ends the loop.
        if (inSlices) {
            state = pass.inicia();
            while (state == State::Running || state == State::Waiting) {
                QThread::msleep(static_cast<unsigned long>(pass.espera()));
                state = pass.continua(1);
                if (state == State::Finished)
                    state = pass.conclui();
            }
        } else {
            state = pass.run();
        }
        // The thread gets up to 60 s to drop the lock and end before it is deleted.
        QVERIFY(other->wait(60000));
        delete other;
        QCOMPARE(state, State::Finished);
        QVERIFY(!attempts.isEmpty());
        QCOMPARE(attempts.first(), 2);
        QCOMPARE(pass.reconstruidos(), 4);
        QCOMPARE(history().quantidade(1), 6.0);
        // Checked through the fixture's own connection, which shows the pass's result was
        // committed to the file.
        QVERIFY(StockCheck(db()).confere().isEmpty());
    }

    // A database held past the last attempt: the failure reaches the caller and nothing changed.
    void givesUpAfterTheLastAttempt()
    {
        seedFour();
        const auto before = storedValues();
        const test::ShortLockWaits shortWaits;
        // maxAttempts is static and shared by every Database. The scope guard puts the old value
        // back even when a failing check returns early.
        const int maxAttempts = Database::maxAttempts;
        const auto restore = qScopeGuard([maxAttempts] { Database::maxAttempts = maxAttempts; });
        Database::maxAttempts = 2;
        Database own;
        QVERIFY(own.open(m_f.temp().location()));
        // Held on this thread for the whole pass, so every attempt meets it.
        test::HeldWriteLock lock(m_f.temp().location());
        QVERIFY(lock.isHeld());
        StockReprocessing pass(own);
        QList<int> attempts;
        pass.setRetryNotice([&](int attempt, int) { attempts << attempt; });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, pass.run());
        // With 2 attempts allowed, the only notice comes before the second. After it the error is
        // thrown and the pass is back to Idle.
        QCOMPARE(attempts, QList<int>{2});
        QCOMPARE(pass.state(), State::Idle);
        lock.release();
        QCOMPARE(storedValues(), before);
    }
};

// Runs the cases without a GUI application; the .moc include below is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstStockReprocessing)
#include "tst_stockreprocessing.moc"
