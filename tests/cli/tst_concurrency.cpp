/*
 * Stress and timing tests of concurrent writes, each run on a shared SQLite file and, when
 * ARMAVELO_TEST_PG names a server, on PostgreSQL. Some tests launch several CLI writer processes
 * through ConcurrentWriters. Those tests compare the movement numbers the processes printed with
 * the numbers stored, then check the stored balances with conferir-estoque. Other tests hold a
 * Transaction open on this process's own connection while a CLI process runs, so the child must
 * wait for the write lock. They then check what the child does once the lock is released. Each
 * test builds its own TempDatabase, so no state carries from one row to the next.
 */
#include "ConcurrentWriters.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "app/SqliteDialect.h"
#include "app/Transaction.h"
#include "movements/MovementService.h"
#include "movements/StockReprocessing.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <memory>

using namespace armavelo;

// Eight workstations saving 200 movements each at the same moment, on a shared file and on a
// server: nothing lost or duplicated, every stored balance equal to a full recompute, and every
// process either saved or refused clearly.
class TstConcurrency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per engine; the later _data functions reuse these two rows.
    void eightWorkstations_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("shared file") << false;
        QTest::newRow("PostgreSQL") << true;
    }
    void eightWorkstations()
    {
        QFETCH(bool, server);
        // Server rows need a test server and are skipped, not failed, when none is configured.
        if (server && !test::testServer().isValid())
            QSKIP("ARMAVELO_TEST_PG is not set");
        constexpr int processes = 8;
        constexpr int perProcess = 200;
        test::TempDatabase temp(server ? test::TempDatabase::Engine::Server : test::TempDatabase::Engine::File);
        QVERIFY(temp.isValid());
        // The seed's error comes back as text, so QVERIFY2 can show why the database could not be
        // opened.
        const QString seedError = seedDatabase(temp);
        QVERIFY2(seedError.isEmpty(), qPrintable(seedError));

        // The result list holds one entry per writer process, each of which tries perProcess
        // saves.
        const QList<test::ConcurrentWriters::Result> results =
            test::ConcurrentWriters::run(temp.location(), processes, perProcess, 20261214, temp.root());
        QCOMPARE(results.size(), processes);
        int saved = 0;
        for (const auto &r : results) {
            // A process may end with 1 only if it reported refusals, and any other output it
            // prints fails the test.
            QVERIFY2(r.code == 0 || (r.code == 1 && !r.refusals.isEmpty()), qPrintable(r.otherOutput));
            QVERIFY2(r.otherOutput.isEmpty(), qPrintable(r.otherOutput));
            // A refusal names its line and says why in Portuguese.
            for (const QString &refusal : r.refusals)
                QVERIFY2(refusal.contains(QStringLiteral("banco de dados")), qPrintable(refusal));
            // Every attempted save is either a printed number or a refusal, so none is dropped
            // silently.
            QCOMPARE(r.numbers.size() + r.refusals.size(), perProcess);
            saved += r.numbers.size();
        }
        // Together with the per-process count, this requires all 1600 saves to succeed, so in this
        // test no refusal at all is allowed.
        QCOMPARE(saved, processes * perProcess);

        Database db;
        QVERIFY(db.open(temp.location()));
        QList<int> numbers;
        QSqlQuery q = db.exec(QStringLiteral("SELECT Movimentacao_ID FROM Movimentacoes ORDER BY Movimentacao_ID"));
        while (q.next())
            numbers << q.value(0).toInt();
        QCOMPARE(numbers.size(), processes * perProcess);
        // Movement numbers run from 1 to 1600 without gaps or repeats, so no two saves drew the
        // same number.
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers.at(i), i + 1);
        // There is one item per movement, so no save lost or doubled its item.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toInt(), processes * perProcess);
        // The numbers each process printed are the ones stored, none twice.
        QSet<int> printed;
        for (const auto &r : results) {
            for (const QString &n : r.numbers)
                printed.insert(n.toInt());
        }
        // 1600 distinct printed numbers against the 1600 stored ones, 1 to 1600, means each
        // printed number is a stored one.
        QCOMPARE(printed.size(), processes * perProcess);
        db.close();
        // db is closed first, so this process holds no connection while conferir-estoque
        // recomputes.
        verifyStock(temp);
    }

    // Five workstations saving entries and exits without leave to go below zero, exits repeating
    // a few requisition numbers, while the stock is reprocessed twice beside them: every
    // shortage and repeated requisition is refused however the saves interleave, and the stored
    // balances still equal a full recompute.
    void exitsAndReprocessing_data() { eightWorkstations_data(); }
    void exitsAndReprocessing()
    {
        QFETCH(bool, server);
        if (server && !test::testServer().isValid())
            QSKIP("ARMAVELO_TEST_PG is not set");
        constexpr int processes = 5;
        constexpr int perProcess = 30;
        test::TempDatabase temp(server ? test::TempDatabase::Engine::Server : test::TempDatabase::Engine::File);
        QVERIFY(temp.isValid());
        const QString seedError = seedDatabase(temp);
        QVERIFY2(seedError.isEmpty(), qPrintable(seedError));
        test::ConcurrentWriters::Options options;
        // Exits may not take stock below zero, so a shortage has to come back as a refusal.
        options.permitirNegativo = false;
        options.requisicoes = 4;
        options.reprocessamentos = 2;
        const QList<test::ConcurrentWriters::Result> results =
            test::ConcurrentWriters::run(temp.location(), processes, perProcess, 20261215, temp.root(), options);
        // The reprocessing runs come back as one extra result, the last one, after the five
        // writers.
        QCOMPARE(results.size(), processes + 1);
        const test::ConcurrentWriters::Result reprocessing = results.last();
        QVERIFY2(reprocessing.code == 0 && reprocessing.otherOutput.isEmpty(), qPrintable(reprocessing.otherOutput));
        int shortages = 0;
        for (int p = 0; p < processes; ++p) {
            const auto &r = results.at(p);
            QVERIFY2(r.code == 0 || (r.code == 1 && !r.refusals.isEmpty()), qPrintable(r.otherOutput));
            QVERIFY2(r.otherOutput.isEmpty(), qPrintable(r.otherOutput));
            QCOMPARE(r.numbers.size() + r.refusals.size(), perProcess);
            for (const QString &refusal : r.refusals) {
                // Each refusal must be a shortage, a repeated requisition or a database refusal,
                // and at least one shortage must occur so the check is really exercised.
                const bool shortage = refusal.contains(QStringLiteral("itens em estoque"));
                shortages += shortage ? 1 : 0;
                QVERIFY2(shortage || refusal.contains(QStringLiteral("requisição")) ||
                             refusal.contains(QStringLiteral("banco de dados")),
                         qPrintable(refusal));
            }
        }
        QVERIFY(shortages > 0);

        Database db;
        QVERIFY(db.open(temp.location()));
        // No product's stock went below zero: exits only ever took what was there.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos WHERE Quantidade < 0")).toInt(), 0);
        // For each product, entries (E and D) minus exits (S) over all saved movements; no
        // product's total may be negative, whatever order the saves committed in.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ("
                                          "SELECT IM.Produto_ID FROM ItensMovimentacoes IM "
                                          "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID "
                                          "GROUP BY IM.Produto_ID HAVING SUM(CASE WHEN M.Tipo IN ('E', 'D') "
                                          "THEN IM.Quantidade WHEN M.Tipo = 'S' THEN -IM.Quantidade ELSE 0 END) "
                                          "< 0) T"))
                     .toInt(),
                 0);
        // Each requisition number of the party saved once.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT Documento FROM Movimentacoes "
                                          "WHERE Documento <> '' GROUP BY Documento, Pessoa_ID "
                                          "HAVING COUNT(*) > 1) T"))
                     .toInt(),
                 0);
        // At least one movement with a requisition number was saved, so the duplicate check above
        // had something to test.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes WHERE Documento <> ''")).toInt() > 0);
        db.close();
        verifyStock(temp);
    }

    // A save that waits for the write locks another workstation holds checks the stock and the
    // party's requisitions only once it has them, so it sees what that one committed meanwhile.
    void exitCheckedAfterTheLocks_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("refusal");
        // Both engines, each with a shortage case and a repeated-requisition case.
        for (const bool server : {false, true}) {
            const char *engine = server ? "PostgreSQL" : "shared file";
            QTest::addRow("%s, shortage", engine) << server << QString() << QStringLiteral("itens em estoque");
            QTest::addRow("%s, repeated requisition", engine)
                << server << QStringLiteral("REQ7") << QStringLiteral("requisição");
        }
    }
    void exitCheckedAfterTheLocks()
    {
        QFETCH(bool, server);
        QFETCH(QString, documento);
        QFETCH(QString, refusal);
        if (server && !test::testServer().isValid())
            QSKIP("ARMAVELO_TEST_PG is not set");
        test::TempDatabase temp(server ? test::TempDatabase::Engine::Server : test::TempDatabase::Engine::File);
        QVERIFY(temp.isValid());
        Database db;
        QVERIFY(db.open(temp.location()));
        // Seeds product 1, which the child below names by reference R1.
        test::ConcurrentWriters::seed(db);
        MovementService service(db);
        // An entry of 10 that commits at once, so product 1 holds 10.
        service.cria({0, 1, QDate(2026, 3, 1), QTime(8, 0), QStringLiteral("E"), 1, QString(), {}}, {{1, 10, 2.0, {}}});
        // This workstation's exit of 8 is saved but not committed when the other one starts its own.
        auto transaction = std::make_unique<Transaction>(db);
        // Inside the open transaction, an exit of 8 that leaves 2, with the row's requisition
        // number or none.
        service.cria({0, 1, QDate(2026, 3, 2), QTime(8, 0), QStringLiteral("S"), 1, documento, {}}, {{1, 8, 2.0, {}}});
        QProcess other;
        QStringList args{"movimento", "lancar", "--tipo",   "S", "--data", "03/03/2026",
                         "--empresa", "1",      "--pessoa", "1", "--item", "R1:8:2"};
        // With a requisition number the child may also go below zero, so only the repeated
        // requisition can refuse it.
        if (!documento.isEmpty())
            args << QStringLiteral("--documento") << documento << QStringLiteral("--permitir-negativo");
        args +=
            temp.isServer() ? QStringList{"--servidor", temp.location().uri()} : QStringList{"--banco", temp.folder()};
        other.start(QStringLiteral(ARMAVELO_CLI), args);
        QVERIFY(other.waitForStarted());
        // Still running after 1.5 s means the child is blocked on this process's write lock.
        QVERIFY(!other.waitForFinished(1500)); // waiting for this workstation
        // Committing releases the lock, and the child then checks stock and requisitions against
        // the committed exit.
        transaction->commit();
        transaction.reset();
        QVERIFY(other.waitForFinished(60000));
        const QString err = QString::fromUtf8(other.readAllStandardError());
        // The child is refused because another 8 would take the remaining 2 below zero, or because
        // REQ7 is already saved for the same party.
        QCOMPARE(other.exitCode(), 1);
        QVERIFY2(err.contains(refusal), qPrintable(err));
        // Only the committed exit counts: 10 − 8 = 2, and there are two movements, the entry and
        // the first exit.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = 1")).toDouble(), 2.0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toInt(), 2);
    }

    // A movement saved while the stock is being reprocessed is neither undone in the stored balance
    // nor lost: it waits for the pass, or the pass reads it.
    void saveDuringReprocessing_data() { eightWorkstations_data(); }
    void saveDuringReprocessing()
    {
        QFETCH(bool, server);
        if (server && !test::testServer().isValid())
            QSKIP("ARMAVELO_TEST_PG is not set");
        test::TempDatabase temp(server ? test::TempDatabase::Engine::Server : test::TempDatabase::Engine::File);
        QVERIFY(temp.isValid());
        {
            Database db;
            QVERIFY(db.open(temp.location()));
            test::ConcurrentWriters::seed(db);
            // An entry of 10, committed before the pass starts.
            MovementService(db).cria({0, 1, QDate(2026, 3, 1), QTime(8, 0), QStringLiteral("E"), 1, QString(), {}},
                                     {{1, 10, 2.0, {}}});
            StockReprocessing pass(db);
            // The pass is started but not finished, so the child's save lands in the middle of it.
            pass.inicia();
            QProcess other;
            other.start(QStringLiteral(ARMAVELO_CLI),
                        QStringList{"movimento", "lancar", "--tipo", "E", "--data", "02/03/2026", "--empresa", "1",
                                    "--item", "R1:5:4"} +
                            (temp.isServer() ? QStringList{"--servidor", temp.location().uri()}
                                             : QStringList{"--banco", temp.folder()}));
            QVERIFY(other.waitForStarted());
            // The result is not checked here, because the child may still be waiting on the pass
            // or may have saved already.
            other.waitForFinished(1500);
            // Continuing with test::ConcurrentWriters::products + 1 must report Finished in this
            // one call.
            QCOMPARE(pass.continua(test::ConcurrentWriters::products + 1), StockReprocessing::State::Finished);
            pass.conclui();
            // The child either ended during the earlier wait or must end within 60 s now that the
            // pass is done.
            QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(60000));
            QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
            // The first entry's 10 plus the child's 5 gives 15, so the pass neither overwrote nor
            // missed the concurrent entry.
            QCOMPARE(db.scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = 1")).toDouble(),
                     15.0);
        }
        // The block's end destroys the connection and the pass before conferir-estoque runs.
        verifyStock(temp);
    }

    // On a shared file, a reprocessing that finds another workstation holding the write lock longer
    // than the engine waits tries again, saying so, instead of failing.
    void reprocessingWaitsForAWriter()
    {
        test::TempDatabase temp(test::TempDatabase::Engine::File);
        QVERIFY(temp.isValid());
        Database db;
        QVERIFY(db.open(temp.location()));
        test::ConcurrentWriters::seed(db);
        // An open transaction on this connection holds the write lock that the reprocessing needs.
        auto transaction = std::make_unique<Transaction>(db);
        QProcess reprocess;
        reprocess.start(QStringLiteral(ARMAVELO_CLI), QStringList{"reprocessar", "--banco", temp.folder()});
        QVERIFY(reprocess.waitForStarted());
        // Still running beyond the engine's own busy timeout plus 1.5 s means the command is
        // retrying rather than failing.
        QVERIFY(!reprocess.waitForFinished(SqliteDialect::busyTimeoutMs + 1500));
        transaction->commit();
        transaction.reset();
        QVERIFY(reprocess.waitForFinished(60000));
        const QString err = QString::fromUtf8(reprocess.readAllStandardError());
        QVERIFY2(reprocess.exitCode() == 0, qPrintable(err));
        // Each retry is announced on standard error.
        QVERIFY2(err.contains(QStringLiteral("nova tentativa")), qPrintable(err));
    }

private:
    // conferir-estoque finds every stored balance equal to a full recompute.
    // The writers' companies, person and products in `temp`; the engine's error when it cannot be opened.
    static QString seedDatabase(const test::TempDatabase &temp)
    {
        Database db;
        QString error;
        // Returns the engine's message when the location cannot be opened, and an empty string
        // otherwise.
        if (!db.open(temp.location(), &error))
            return error;
        test::ConcurrentWriters::seed(db);
        return {};
    }

    // Runs conferir-estoque against the file or the server, where exit 0 means every stored
    // balance equals a full recompute; a failing QVERIFY here returns only from this helper.
    static void verifyStock(const test::TempDatabase &temp)
    {
        QProcess check;
        check.start(QStringLiteral(ARMAVELO_CLI),
                    temp.isServer() ? QStringList{"conferir-estoque", "--servidor", temp.location().uri()}
                                    : QStringList{"conferir-estoque", "--banco", temp.folder()});
        // Waits up to two minutes, and on failure the message carries both output streams.
        QVERIFY(check.waitForFinished(120000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput() + check.readAllStandardError());
    }

    // "Reparar arquivos" run again and again while four workstations save: every number a save
    // printed is stored, none twice, and the stored stock agrees with the movements.
    void repairWhileSaving_data() { eightWorkstations_data(); }
    void repairWhileSaving()
    {
        QFETCH(bool, server);
        if (server && !test::testServer().isValid())
            QSKIP("ARMAVELO_TEST_PG is not set");
        constexpr int processes = 4;
        constexpr int perProcess = 60;
        test::TempDatabase temp(server ? test::TempDatabase::Engine::Server : test::TempDatabase::Engine::File);
        QVERIFY(temp.isValid());
        const QString seedError = seedDatabase(temp);
        QVERIFY2(seedError.isEmpty(), qPrintable(seedError));

        // Starts the writers without waiting for them, so repairs can run while they save.
        auto running = test::ConcurrentWriters::start(temp.location(), processes, perProcess, 20261215, temp.root());
        QCOMPARE(int(running.size()), processes);
        const QStringList repair =
            QStringList{QStringLiteral("reparar")} + test::ConcurrentWriters::locationArguments(temp.location());
        int repaired = 0;
        int repairs = 0;
        // At least one repair runs, even if every writer has finished before the first check.
        while (test::ConcurrentWriters::anyRunning(running) || repairs == 0) {
            QProcess process;
            // Each repair, like the final check, gets the writers' environment built from the
            // temporary root.
            process.setProcessEnvironment(test::ConcurrentWriters::environment(temp.root()));
            process.start(QStringLiteral(ARMAVELO_CLI), repair);
            QVERIFY(process.waitForFinished(120000));
            ++repairs;
            const QString err = QString::fromUtf8(process.readAllStandardError());
            // A refusal (another workstation held the file too long) says so in Portuguese.
            QVERIFY2(process.exitCode() == 0 || (process.exitCode() == 1 && err.startsWith("Falha na reparação")),
                     qPrintable(err));
            // Only successful repairs are counted, and at least one of the attempts must succeed.
            if (process.exitCode() == 0)
                ++repaired;
        }
        const QList<test::ConcurrentWriters::Result> results = test::ConcurrentWriters::finish(running);
        QVERIFY(repaired > 0);

        QSet<int> printed;
        int printedCount = 0;
        for (const auto &r : results) {
            QVERIFY2(r.code == 0 || (r.code == 1 && !r.refusals.isEmpty()), qPrintable(r.otherOutput));
            QVERIFY2(r.otherOutput.isEmpty(), qPrintable(r.otherOutput));
            QCOMPARE(r.numbers.size() + r.refusals.size(), perProcess);
            for (const QString &n : r.numbers)
                printed.insert(n.toInt());
            printedCount += r.numbers.size();
        }
        // A set the same size as the count means no number was printed twice, whether by one
        // process or by two.
        QCOMPARE(printed.size(), printedCount);

        Database db;
        QVERIFY(db.open(temp.location()));
        QSet<int> stored;
        QSqlQuery q = db.exec(QStringLiteral("SELECT Movimentacao_ID FROM Movimentacoes"));
        while (q.next())
            stored.insert(q.value(0).toInt());
        // Stored and printed ids match exactly, so every stored movement was reported and no
        // reported one was lost to a repair.
        QCOMPARE(stored, printed);
        db.close();

        QProcess check;
        check.setProcessEnvironment(test::ConcurrentWriters::environment(temp.root()));
        // After all the repairs, the stock check must still find the balances equal to the
        // movements.
        check.start(QStringLiteral(ARMAVELO_CLI),
                    QStringList{"conferir-estoque"} + test::ConcurrentWriters::locationArguments(temp.location()));
        QVERIFY(check.waitForFinished(120000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput() + check.readAllStandardError());
    }
};

QTEST_GUILESS_MAIN(TstConcurrency)
#include "tst_concurrency.moc"
