/*
 * Checks the per-line running stock state stored in SaldosItens against StockCheck, which
 * recomputes it from the full ledger. Each test starts with two companies, one person and six
 * products. A long seeded random run mixes creates, header edits, line writes, line deletions,
 * movement deletions and combined edits through MovementService; every 25 operations it requires
 * no divergence and one state row per ledger line. Fixed histories then damage state rows and
 * expect the check to report them and StockReprocessing to rebuild them, cover lines that have no
 * state at all, and confirm that a save rewrites only the rows from its own date on.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/MovementService.h"
#include "movements/StockCheck.h"
#include "movements/StockLedger.h"
#include "movements/StockReprocessing.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

using namespace armavelo;

// The running state a save walks forward must always equal a recomputation from scratch: random
// saves, edits, back-dated inserts and deletions, checked against the full check as they go.
class TstRunningState : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    // Six products are few enough that random lines often touch the same product; lines and
    // headers draw product IDs from 1 to products.
    static constexpr int products = 6;

    Database &db() { return m_f.db(); }

    void seed()
    {
        db().exec(
            QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um'), (2, 'Loja Dois')"));
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (1, 'Ana', 1, 1)"));
        for (int i = 1; i <= products; ++i)
            db().exec(QStringLiteral("INSERT INTO Produtos (Descricao) VALUES (:D)"),
                      {{"D", QStringLiteral("Produto %1").arg(i)}});
    }

    // An empty list means the stored state matches the recomputation. Each entry names the product
    // with its stored and recomputed quantity and price, so a failure message can be read alone.
    QStringList differences()
    {
        QStringList found;
        StockCheck check(db());
        for (const StockCheck::Diferenca &d : check.confere())
            found << QStringLiteral("produto %1: gravado %2/%3, recalculado %4/%5, %6 estado(s) divergente(s)")
                         .arg(d.produtoId)
                         .arg(d.quantidadeGravada)
                         .arg(d.precoGravado)
                         .arg(d.recalculado.quantidade)
                         .arg(d.recalculado.preco.toDouble())
                         .arg(d.estadosDivergentes);
        return found;
    }

    // The random run expects this count to equal ledgerLines(), meaning one state row per movement
    // line.
    int stateRows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM SaldosItens")).toInt(); }
    int ledgerLines() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toInt(); }

    MovementHeader header(QRandomGenerator &rng)
    {
        static const QStringList tipos{QStringLiteral("E"), QStringLiteral("E"), QStringLiteral("S"),
                                       QStringLiteral("D"), QStringLiteral("O")};
        MovementHeader h;
        // bounded's upper bound is exclusive, so the company is 1 or 2.
        h.empresaId = rng.bounded(1, 3);
        // Few dates and times, so lines often share a day or a second and only the number orders them.
        const int draw = rng.bounded(100);
        // draw runs from 0 to 99. Draw 0 gives no date but an hour, draw 1 gives neither, and 2 to
        // 99 give both. So about 2% of headers have no date and 1% also no hour.
        if (draw > 1)
            h.data = QDate(2025, 1, 1).addDays(rng.bounded(40));
        if (draw != 1)
            h.hora = QTime(8 + rng.bounded(3), 0, rng.bounded(2));
        // E appears twice in the list, so entries are drawn two times in five, and S, D and O once
        // in five each.
        h.tipo = tipos.at(rng.bounded(int(tipos.size())));
        h.pessoaId = 1;
        h.usuario = QStringLiteral("teste");
        return h;
    }

    MovementLine line(QRandomGenerator &rng, int produto)
    {
        MovementLine l;
        l.produtoId = produto;
        // Quarters and tenths: balances cross zero, go negative and come back.
        l.quantidade = (rng.bounded(1, 40)) * (rng.bounded(2) ? 0.25 : 0.1);
        // One line in ten gets a negative quantity.
        if (rng.bounded(10) == 0)
            l.quantidade = -l.quantidade;
        // One line in eight keeps an empty price; the rest get 0.01 to 49.99 in cents.
        if (rng.bounded(8) != 0)
            l.preco = rng.bounded(1, 5000) / 100.0;
        return l;
    }

    // An entry of company 1 at ten o'clock.
    static MovementHeader entry(const QDate &data)
    {
        MovementHeader h;
        h.empresaId = 1;
        h.data = data;
        h.hora = QTime(10, 0);
        h.tipo = QStringLiteral("E");
        h.usuario = QStringLiteral("teste");
        return h;
    }

    // Read again before every operation because deletions remove movements and creates add them.
    QList<int> movements()
    {
        QList<int> ids;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Movimentacao_ID FROM Movimentacoes ORDER BY Movimentacao_ID"));
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        seed();
    }
    void cleanup() { m_f.stop(); }

    void randomOperationsAgreeWithFullRecomputation()
    {
        // A failure message includes the seed, so setting ARMAVELO_TEST_SEED replays the same
        // sequence of operations.
        const quint32 seedValue = qEnvironmentVariableIsSet("ARMAVELO_TEST_SEED")
                                      ? quint32(qEnvironmentVariableIntValue("ARMAVELO_TEST_SEED"))
                                      : 20261215u;
        QRandomGenerator rng(seedValue);
        const int operations = test::onServer() ? 2000 : 4000;
        MovementService service(db());
        for (int op = 0; op < operations; ++op) {
            const QList<int> ids = movements();
            // With no movement yet, kind is 0 and the operation is always a create, so movimento
            // is only 0 when it goes unused. Otherwise the weights are 35% create, 15% header
            // edit, 20% line write, 10% line deletion, 8% movement deletion and 12% combined edit.
            const int kind = ids.isEmpty() ? 0 : rng.bounded(100);
            const int movimento = ids.isEmpty() ? 0 : ids.at(rng.bounded(int(ids.size())));
            const int produto = rng.bounded(1, products + 1);
            QString what;
            if (kind < 35) {
                QList<MovementLine> lines;
                QList<int> used;
                // One to three draws. A repeated product is skipped, so a created movement holds
                // one to three distinct products.
                for (int n = rng.bounded(1, 4); n > 0; --n) {
                    const int p = rng.bounded(1, products + 1);
                    if (!used.contains(p)) {
                        used << p;
                        lines << line(rng, p);
                    }
                }
                service.cria(header(rng), lines);
                what = QStringLiteral("cria");
            } else if (kind < 50) {
                MovementHeader h = header(rng);
                h.id = movimento;
                service.alteraCabecalho(h);
                what = QStringLiteral("alteraCabecalho %1").arg(movimento);
            } else if (kind < 70) {
                const QList<MovementLine> existing = service.itens(movimento);
                // Only one time in three, and only when the movement has lines, does the write
                // move an existing line to another product.
                if (!existing.isEmpty() && rng.bounded(3) == 0) {
                    // An edited line turned into another product (refused when the movement has it).
                    const int from = existing.at(rng.bounded(int(existing.size()))).produtoId;
                    bool has = false;
                    for (const MovementLine &l : existing)
                        has = has || l.produtoId == produto;
                    // The call is skipped when the movement already holds the target product,
                    // unless the target is the line's own product.
                    if (!has || produto == from)
                        service.gravaItem(movimento, line(rng, produto), from);
                } else {
                    service.gravaItem(movimento, line(rng, produto));
                }
                what = QStringLiteral("gravaItem %1").arg(movimento);
            } else if (kind < 80) {
                const QList<MovementLine> existing = service.itens(movimento);
                if (!existing.isEmpty())
                    service.excluiItem(movimento, existing.at(rng.bounded(int(existing.size()))).produtoId,
                                       rng.bounded(2) == 0);
                what = QStringLiteral("excluiItem %1").arg(movimento);
            } else if (kind < 88) {
                service.exclui(movimento);
                what = QStringLiteral("exclui %1").arg(movimento);
            } else {
                const QList<MovementLine> existing = service.itens(movimento);
                if (!existing.isEmpty()) {
                    MovementHeader h = header(rng);
                    h.id = movimento;
                    const int from = existing.first().produtoId;
                    // The header change and a new version of the first line's product go through a
                    // single call.
                    service.alteraMovimento(h, from, line(rng, from));
                }
                what = QStringLiteral("alteraMovimento %1").arg(movimento);
            }
            // The check runs after operations 24, 49, 74 and so on, and after the last one; what
            // names the latest operation so a failure points near its cause.
            if (op % 25 == 24 || op == operations - 1) {
                const QStringList found = differences();
                if (!found.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("semente %1, operação %2 (%3): %4")
                                         .arg(seedValue)
                                         .arg(op)
                                         .arg(what, found.join(QStringLiteral("; ")))));
                // One state row per ledger line must hold at every checkpoint, including after
                // deletions.
                QCOMPARE(stateRows(), ledgerLines());
            }
        }
        // The run must end with more than 100 ledger lines, so the history is large enough to
        // exercise back-dated saves.
        QVERIFY(ledgerLines() > 100);
    }

    // Tampered, missing or left-over rows are found by the check and put right by the reprocessing.
    void checkFindsAndReprocessingRebuilds_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("divergent");
        // Movement numbers 1 to 3 are the three entries the test creates. The left-over row points
        // at movement 99, which does not exist.
        QTest::newRow("state changed") << "UPDATE SaldosItens SET Saldo = Saldo + 1 WHERE Movimentacao_ID = 1" << 1;
        QTest::newRow("state emptied") << "UPDATE SaldosItens SET Custo = NULL WHERE Movimentacao_ID = 2" << 1;
        QTest::newRow("row missing") << "DELETE FROM SaldosItens WHERE Movimentacao_ID = 2" << 1;
        QTest::newRow("row misplaced") << "UPDATE SaldosItens SET Data = '2020-01-01' WHERE Movimentacao_ID = 3" << 1;
        QTest::newRow("row left over") << "INSERT INTO SaldosItens (Movimentacao_ID, Produto_ID, Data, Hora, Saldo, "
                                          "Custo) VALUES (99, 1, '2025-01-01', '10:00:00', 1, 1)"
                                       << 1;
    }
    void checkFindsAndReprocessingRebuilds()
    {
        QFETCH(QString, damage);
        QFETCH(int, divergent);
        MovementService service(db());
        // Product 1 receives 10, 20 and 30 units on January 1 to 3, at prices 3, 4 and 5.
        for (int day = 1; day <= 3; ++day) {
            service.cria(entry(QDate(2025, 1, day)), {MovementLine{1, 10.0 * day, 2.0 + day, {}}});
        }
        QVERIFY(differences().isEmpty());
        db().exec(damage);
        StockCheck check(db());
        const QList<StockCheck::Diferenca> found = check.confere();
        // Each kind of damage must be reported as exactly one product, product 1, with the
        // expected number of divergent states.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().produtoId, 1);
        QCOMPARE(found.first().estadosDivergentes, divergent);
        // The reprocessing runs to completion within this single call.
        QCOMPARE(StockReprocessing(db()).run(), StockReprocessing::State::Finished);
        QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char(';'))));
        // Three rows remain, one per line: the left-over row is gone and a missing row has been
        // built again.
        QCOMPARE(stateRows(), 3);
    }

    // A database upgraded in place has lines and no running state: the check accepts that, and the
    // first save of a product builds all of its rows; the others keep none until their turn.
    void productWithoutStateIsBuiltByItsNextSave()
    {
        MovementService service(db());
        // One header is reused for every save, with its date changed each time.
        MovementHeader h = entry(QDate());
        for (int day = 1; day <= 4; ++day) {
            h.data = QDate(2025, 2, day);
            // Each movement holds 5 units of product 1 at 2·day and 1 unit of product 2 at 3.
            service.cria(h, {MovementLine{1, 5, 2.0 * day, {}}, MovementLine{2, 1, 3, {}}});
        }
        // Removing every state row copies a database that has lines but no running state.
        db().exec(QStringLiteral("DELETE FROM SaldosItens"));
        QVERIFY(differences().isEmpty());
        h.data = QDate(2025, 2, 10);
        h.tipo = QStringLiteral("S");
        // Product 1 now has 4 × 5 - 3 = 17 units. Its four older lines and this exit make the 5
        // rows checked below; product 2 is not saved and keeps none.
        service.cria(h, {MovementLine{1, 3, {}, {}}});
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SaldosItens WHERE Produto_ID = 1")).toInt(), 5);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SaldosItens WHERE Produto_ID = 2")).toInt(), 0);
        QVERIFY(differences().isEmpty());
        QCOMPARE(db().scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = 1")).toDouble(), 17.0);
    }

    // A save dated after the rest writes its own rows and no earlier one; a back-dated one rewrites
    // only the rows after its date.
    void saveWritesOnlyWhatFollowsIt()
    {
        MovementService service(db());
        MovementHeader h = entry(QDate());
        // Twenty single-unit entries, one on each day from March 1 to 20, at a price equal to the
        // day.
        for (int day = 1; day <= 20; ++day) {
            h.data = QDate(2025, 3, day);
            service.cria(h, {MovementLine{1, 1, double(day), {}}});
        }
        // Dates 1 to 14 fall before the 15th, so 14 rows are sabotaged.
        db().exec(QStringLiteral("UPDATE SaldosItens SET Saldo = -1 WHERE Data < '2025-03-15'"));
        // Dated after: the sabotaged early rows are never read again, only the last one is.
        h.data = QDate(2025, 3, 25);
        service.cria(h, {MovementLine{1, 1, 100, {}}});
        // Still 14, so no earlier row was rewritten by a save dated after them all.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SaldosItens WHERE Saldo = -1")).toInt(), 14);
        // Back-dated to the 17th: the rows of the 17th on are walked again, the 16th is the start.
        h.data = QDate(2025, 3, 17);
        // Nine o'clock comes before the ten o'clock entry of the 17th, so the new line is placed
        // ahead of it.
        h.hora = QTime(9, 0);
        service.cria(h, {MovementLine{1, 1, 50, {}}});
        // Still 14, since the rewrite began at the 17th and the sabotaged rows end at the 14th.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SaldosItens WHERE Saldo = -1")).toInt(), 14);
        // Emptying the early rows as well leaves the full reprocessing to rebuild every row from
        // the ledger.
        db().exec(QStringLiteral("UPDATE SaldosItens SET Saldo = NULL WHERE Data < '2025-03-15'"));
        QCOMPARE(StockReprocessing(db()).run(), StockReprocessing::State::Finished);
        QVERIFY(differences().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstRunningState)
#include "tst_running_state.moc"
