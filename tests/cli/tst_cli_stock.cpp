/*
 * Drives the command-line stock commands conferir-estoque, reprocessar and reparar against a fresh
 * temporary database for each test, checking exit codes and the messages on standard output and
 * error. Each test seeds products and movements through a direct Database connection. It then runs
 * the CLI as a separate process with --banco set to the temporary folder, and reopens the file to
 * see what was stored. The exit codes the tests hold to are 0 for success, 1 for a mismatch or a
 * failed command, and 2 for wrong use.
 */
#include "CliProcess.h"
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"

#include <QFile>
#include <QTest>

using namespace armavelo;
using test::runCli;

class TstCliStock : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;

    // The CLI is given the folder that holds the database, not the file path, so every run passes
    // the temporary folder.
    QStringList banco() const { return {QStringLiteral("--banco"), m_temp->folder()}; }

    // Products A (moved), B (moved) and C (never moved), all with stale stored values.
    void seed()
    {
        // A QVERIFY that fails here returns only from seed, not from the calling test, so the
        // later CLI checks fail on the missing data.
        Database db;
        QVERIFY(db.open(m_temp->file()));
        test::LedgerHistory history(db);
        history.seedParties();
        for (const char *ref : {"A", "B", "C"})
            history.addProduto(QString::fromLatin1(ref));
        // Product 1 (A): 10 in at 2, then 4 out, so the recompute gives quantity 6 and average
        // cost 2,0000, which the first check compares with the stored 99 and 9,9.
        history.add(1, QStringLiteral("E 10 2; S 4"));
        // Product 2 (B): 3 in at 1 and 1 in at 2, so 4 units at (3·1 + 1·2)/4 = 1,25 average cost.
        history.add(2, QStringLiteral("E 3 1; E 1 2"));
    }
    // Opens its own connection for the one statement, so the edit is made outside the CLI, between
    // its runs.
    void change(const QString &sql)
    {
        Database db;
        QVERIFY(db.open(m_temp->file()));
        db.exec(sql);
    }

private Q_SLOTS:
    void init()
    {
        // A new temporary database for each test function, so no test sees another's seed.
        m_temp = std::make_unique<test::TempDatabase>();
        QVERIFY(m_temp->isValid());
    }
    void cleanup() { m_temp.reset(); }

    void reprocessThenCheck()
    {
        seed();
        test::CliRun r = runCli(QStringList{QStringLiteral("conferir-estoque")} + banco());
        // All three products hold stale values, C included even though it has no movements, so the
        // exit code is 1 with one line per product.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out.count(QLatin1Char('\n')), 3);
        QVERIFY2(r.out.contains(QStringLiteral("A - Produto A: quantidade gravada 99, recalculada 6,00; custo médio "
                                               "gravado 9,9, recalculado 2,0000")),
                 qPrintable(r.out));

        r = runCli(QStringList{QStringLiteral("reprocessar")} + banco());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("3 produto(s) reprocessado(s).")), qPrintable(r.out));

        r = runCli(QStringList{QStringLiteral("conferir-estoque")} + banco());
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QVERIFY(r.out.contains(QStringLiteral("os 3 produto(s) conferem")));

        // Values changed behind the program's back, by less than what a window shows.
        change(QStringLiteral("UPDATE Produtos SET Preco = 1.25001 WHERE Referencia = 'B'"));
        // The price 1,25001 differs from the recomputed 1,2500 only in the fifth decimal, yet the
        // check still reports B alone and prints the stored value in full.
        r = runCli(QStringList{QStringLiteral("conferir-estoque")} + banco());
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out,
                 QStringLiteral("B - Produto B: quantidade gravada 4, recalculada 4,00; custo médio gravado 1,25001, "
                                "recalculado 1,2500\n"));
        // The count of products that disagree goes to standard error, while the per-product lines
        // go to standard output.
        QVERIFY(r.err.contains(QStringLiteral("1 de 3 produto(s)")));
    }

    void failureChangesNothing()
    {
        seed();
        // The trigger aborts any update of product B, so reprocessar fails partway through its
        // writes.
        change(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON Produtos WHEN NEW.Produto_ID = 2 "
                              "BEGIN SELECT RAISE(ABORT, 'gravação recusada'); END"));
        const test::CliRun r = runCli(QStringList{QStringLiteral("reprocessar")} + banco());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("gravação recusada")), qPrintable(r.err));
        Database db;
        QVERIFY(db.open(m_temp->file()));
        // All three still hold the stale 99, A and C included, so when one write fails the writes
        // of the whole pass are undone together.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos WHERE Quantidade = 99")).toInt(), 3);
    }

    // "reparar": 0 with the data kept; 1 with the reason for a file it cannot repair (left as it
    // was); 2 for wrong options.
    void reparar_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("repaired") << "" << QStringList() << 0 << "Dados reparados com sucesso!";
        QTest::newRow("not a database") << "junk" << QStringList() << 1 << "Falha na reparação dos Dados!";
        QTest::newRow("extra argument") << "" << QStringList{"tudo"} << 2 << "Uso:";
    }
    void reparar()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, extra);
        QFETCH(int, code);
        QFETCH(QString, message);
        seed();
        QByteArray before;
        // The damaged case overwrites the whole file with 4096 bytes of 'q', which leaves
        // something that is not a database.
        if (!damage.isEmpty()) {
            QFile file(m_temp->file());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'q'));
            file.close();
        }
        {
            QFile file(m_temp->file());
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.readAll();
        }
        const test::CliRun r = runCli(QStringList{QStringLiteral("reparar")} + banco() + extra);
        QCOMPARE(r.code, code);
        // Success is reported on standard output, while failures and usage errors go to standard
        // error.
        QVERIFY2((code == 0 ? r.out : r.err).contains(message), qPrintable(r.out + r.err));
        if (code == 0) {
            Database db;
            QVERIFY(db.open(m_temp->file()));
            // After a repair the three seeded products are still there.
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(), 3);
        } else {
            QFile file(m_temp->file());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("extra argument") << QStringList{"reprocessar", "tudo"} << "Uso:";
        QTest::newRow("no database") << QStringList{"conferir-estoque", "--banco", "/nao/existe"} << "Erro ao abrir";
        // This run has no --banco option, so no location is given on the command line and the
        // command reports the database as not found.
        QTest::newRow("no database configured") << QStringList{"reprocessar"} << "não encontrado";
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // None of these runs gets a seeded database, and each must be refused with code 2.
        const test::CliRun r = runCli(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TstCliStock)
#include "tst_cli_stock.moc"
