/*
 * Exercises MovementService and the stock it keeps in Produtos against a fresh fixture database
 * for each test. init seeds companies 1 and 2, person 1, sector 3 and three products, each listed
 * with 99 in stock at 9.9. Every test then creates, edits or deletes movements through a new
 * service object and reads the stored balance and cost back with SQL. The expected numbers show
 * that the stored stock comes from the movement lines alone, so the seeded 99 survives only for
 * products no line touches. Failing cases also check that nothing was written and that no
 * transaction is left open.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "app/Transaction.h"
#include "movements/MovementService.h"
#include "movements/StockLedger.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace armavelo;

class TstMovementService : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;

    // Every helper goes through the fixture's single Database; cleanup stops it, so nothing
    // carries over from one test to the next.
    Database &db() { return m_f.db(); }
    // A new service on every call: no service object is kept, so whatever is checked between calls
    // must come from the database.
    MovementService service() { return MovementService(db()); }

    // Builds a header with id 0 for a movement not yet stored; the service hands out the number,
    // which the tests expect to start at 1. Company 1 and person 1 are the ones init seeds, and
    // newMovementWithItsLines checks that the user stamp is stored verbatim.
    static MovementHeader header(const QString &tipo, const QDate &data = QDate(2026, 3, 1),
                                 const QTime &hora = QTime(10, 0))
    {
        return MovementHeader{0, 1, data, hora, tipo, 1, QStringLiteral("NF 1"), QStringLiteral(" admin às x")};
    }
    // A line for the given product. The price defaults to 2.0 and the sector to a null QVariant,
    // which storingAProductAgainReplacesItsLine shows to mean that no sector is named.
    static MovementLine line(int produto, double quantidade, const QVariant &preco = 2.0,
                             const QVariant &setor = QVariant())
    {
        return MovementLine{produto, quantidade, preco, setor};
    }

    int count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // Reads one column of one product: the column name is formatted into the SQL text, while the
    // product id is bound as :P.
    double stored(const char *column, int produto)
    {
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM Produtos WHERE Produto_ID = :P").arg(QLatin1String(column)),
                    {{"P", produto}})
            .toDouble();
    }
    // The stored balance and cost of every product with lines equal a full recompute of the ledger.
    void checkEqualsFullRecompute()
    {
        // Only products with at least one movement line are checked. Every stored value is read
        // before any recompute, because RecalculaSaldo writes into the same Produtos rows that the
        // comparison reads.
        QSqlQuery q = db().exec(QStringLiteral("SELECT Produto_ID, Quantidade, Preco FROM Produtos WHERE Produto_ID IN "
                                               "(SELECT Produto_ID FROM ItensMovimentacoes)"));
        QList<std::tuple<int, double, double>> before;
        while (q.next())
            before.append({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble()});
        StockLedger ledger(db());
        for (const auto &[produto, quantidade, preco] : before) {
            // After the recompute, the stored values must equal the snapshot taken before it, so
            // what the service left stored matches what the ledger yields from scratch.
            ledger.RecalculaSaldo(produto);
            QCOMPARE(stored("Quantidade", produto), quantidade);
            QCOMPARE(stored("Preco", produto), preco);
        }
    }

private Q_SLOTS:
    void init()
    {
        // Every test gets a new database; QVERIFY fails the test before any seeding if the fixture
        // cannot start.
        QVERIFY(m_f.start());
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um'), (2, 'Dois')"));
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (1, 'Ana', 1, 1)"));
        db().exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (3, 'Loja')"));
        // The tests address these three products as 1, 2 and 3; product 999 is never created and
        // serves as the unknown product.
        for (const char *name : {"Parafuso", "Porca", "Arruela"})
            db().exec(QStringLiteral("INSERT INTO Produtos (Descricao, Quantidade, Preco) VALUES (:D, 99, 9.9)"),
                      {{"D", QString::fromLatin1(name)}});
    }
    void cleanup() { m_f.stop(); }

    void newMovementWithItsLines()
    {
        // Movement 1 enters 10 of product 1 at 2.0 and 4 of product 2 at 1.23456. Movement 2 takes
        // 3 of product 1 out at the default 2.0, leaving 10 - 3 = 7, while the cost stays at the
        // entry's 2.0.
        const int first = service().cria(header("E"), {line(1, 10, 2.0), line(2, 4, 1.23456)});
        const int second = service().cria(header("S", QDate(2026, 3, 2)), {line(1, 3)});
        QCOMPARE(first, 1);
        QCOMPARE(second, 2);
        QCOMPARE(stored("Quantidade", 1), 7.0);
        QCOMPARE(stored("Preco", 1), 2.0);
        QCOMPARE(stored("Quantidade", 2), 4.0);
        QCOMPARE(stored("Preco", 2), 1.2346);    // the price is stored as money
        QCOMPARE(stored("Quantidade", 3), 99.0); // untouched
        const auto h = service().cabecalho(first);
        QVERIFY(h);
        QCOMPARE(h->tipo, QStringLiteral("E"));
        QCOMPARE(h->hora, QTime(10, 0));
        QCOMPARE(h->usuario, QStringLiteral(" admin às x"));
        QCOMPARE(service().itens(first).size(), 2);
        checkEqualsFullRecompute();
    }

    // A line the engine refuses (an unknown product) leaves nothing of the movement behind.
    void failingLineLeavesNothing()
    {
        service().cria(header("E"), {line(1, 10)});
        // The line for product 2 comes before the unknown product, so only a rollback of the whole
        // call keeps product 2 at its seeded 99 and the counts at the first movement's one header
        // and one line.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, service().cria(header("E"), {line(2, 5), line(999, 1)}));
        QCOMPARE(count(QStringLiteral("Movimentacoes")), 1);
        QCOMPARE(count(QStringLiteral("ItensMovimentacoes")), 1);
        QCOMPARE(stored("Quantidade", 2), 99.0);
        // No transaction may stay open after the exception unwinds.
        QCOMPARE(db().transactionDepth(), 0);
        // A failing line stored into a saved movement leaves the movement as it was.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, service().gravaItem(1, line(999, 1), 1));
        // The third argument of gravaItem names the product whose line is being replaced. The
        // refused replacement keeps product 1's only line and its balance of 10.
        QCOMPARE(service().itens(1).size(), 1);
        QCOMPARE(stored("Quantidade", 1), 10.0);
    }

    // What the stored layout cannot hold is refused in Portuguese, naming the field, before the
    // engine would; nothing is written.
    void refusedInPortugueseBeforeTheEngine_data()
    {
        // Each row names the call to make with a document that is too long, and the exact message
        // expected.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        const QString longDocument =
            QStringLiteral("O campo Documento (Nota Fiscal / Requisição) aceita no máximo 20 caracteres.");
        QTest::newRow("new movement, document of 21") << "cria" << longDocument;
        QTest::newRow("changed header, document of 21") << "altera" << longDocument;
        // A line stored under a movement number that has no header yet.
        QTest::newRow("line without its header")
            << "item"
            << "Não há movimentação gravada para este item: grave o cabeçalho da movimentação antes de incluir itens.";
    }
    void refusedInPortugueseBeforeTheEngine()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        // Movement 1 exists with one line, so the checks below can see that it stays untouched.
        const int saved = service().cria(header("E"), {line(1, 10)});
        MovementHeader h = header("E");
        // Twenty-one characters, one over the limit that the message states.
        h.documento = QString(21, QLatin1Char('9'));
        QString shown;
        try {
            if (operation == QLatin1String("cria")) {
                service().cria(h, {line(2, 5)});
            } else if (operation == QLatin1String("altera")) {
                h.id = saved;
                service().alteraCabecalho(h);
            } else {
                // saved + 1 is the next movement number, which has no header.
                service().gravaItem(saved + 1, line(2, 5));
            }
        } catch (const DatabaseError &e) {
            // If nothing throws, shown stays empty and the comparison below fails the row.
            shown = e.message();
        }
        QCOMPARE(shown, message);
        QCOMPARE(count(QStringLiteral("Movimentacoes")), 1);
        QCOMPARE(count(QStringLiteral("ItensMovimentacoes")), 1);
        QCOMPARE(service().cabecalho(saved)->documento, QStringLiteral("NF 1"));
        QCOMPARE(db().transactionDepth(), 0);
        // Twenty characters fit.
        h.documento.chop(1);
        // confereCabecalho is static and checks the header without the database; an empty result
        // means the header passes.
        QVERIFY(MovementService::confereCabecalho(h).isEmpty());
    }

    void storingAProductAgainReplacesItsLine()
    {
        // The first line names sector 3. The second call stores product 1 again, with 4 at 5.0 and
        // no sector.
        const int id = service().cria(header("E"), {line(1, 10, 2.0, 3)});
        service().gravaItem(id, line(1, 4, 5.0));
        const auto lines = service().itens(id);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].quantidade, 4.0);
        QCOMPARE(lines[0].preco.toDouble(), 5.0);
        QCOMPARE(lines[0].setorId.toInt(), 3); // kept when the new line names none
        // The replacing line counts alone: 4, not 10 + 4.
        QCOMPARE(stored("Quantidade", 1), 4.0);
        QCOMPARE(stored("Preco", 1), 5.0);
    }

    // An edited line whose product changed: the old product's line goes, both are recomputed.
    void editedLineWithAnotherProduct()
    {
        const int id = service().cria(header("E"), {line(1, 10), line(2, 5)});
        // Replaces product 1's line with one for product 3, leaving lines for products 2 and 3.
        // Product 1 drops to 0 because it has no line left.
        service().gravaItem(id, line(3, 6), 1);
        QCOMPARE(service().itens(id).size(), 2);
        QCOMPARE(stored("Quantidade", 1), 0.0);
        QCOMPARE(stored("Quantidade", 3), 6.0);
        checkEqualsFullRecompute();
    }

    void quoteLinesCountForNothing()
    {
        // Type O is a quote: its 10 of product 1 do not count, so the balance is 0, not the seeded
        // 99.
        const int id = service().cria(header("O"), {line(1, 10)});
        QCOMPARE(stored("Quantidade", 1), 0.0);
        // With false as the third argument, the header outlives its only line.
        // deletingLinesAndMovements passes true, and there the header goes with the last line.
        service().excluiItem(id, 1, false);
        QCOMPARE(count(QStringLiteral("Movimentacoes")), 1); // the header stays
        QCOMPARE(stored("Quantidade", 1), 0.0);
    }

    // Date, time, type and company change what the lines count for; other fields do not.
    void headerChangeRecomputesItsProducts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("recomputes");
        QTest::newRow("type") << "tipo" << true;
        QTest::newRow("date") << "data" << true;
        QTest::newRow("time") << "hora" << true;
        QTest::newRow("company") << "empresa" << true;
        QTest::newRow("document") << "documento" << false;
    }
    void headerChangeRecomputesItsProducts()
    {
        QFETCH(QString, field);
        QFETCH(bool, recomputes);
        // Product 1 gets entries of 10 on the 1st and the 3rd and a quote of 5 on the 2nd; product
        // 2 gets an entry of 10 and a quote of 5; product 3 is in no line.
        service().cria(header("E", QDate(2026, 3, 1)), {line(1, 10, 2.0), line(2, 10, 2.0)});
        service().cria(header("E", QDate(2026, 3, 3)), {line(1, 10, 4.0)});
        const int quote = service().cria(header("O", QDate(2026, 3, 2)), {line(1, 5, 1.0), line(2, 5, 1.0)});
        // Mark the stored values, to see whether the change recomputes them.
        db().exec(QStringLiteral("UPDATE Produtos SET Quantidade = 77"));
        // Only the quote's header is changed.
        MovementHeader changed = *service().cabecalho(quote);
        if (field == QLatin1String("tipo"))
            changed.tipo = QStringLiteral("S");
        else if (field == QLatin1String("data"))
            changed.data = QDate(2026, 3, 4);
        else if (field == QLatin1String("hora"))
            changed.hora = QTime(11, 0);
        else if (field == QLatin1String("empresa"))
            changed.empresaId = 2;
        else
            changed.documento = QStringLiteral("outro");
        service().alteraCabecalho(changed);
        // Turned into an exit, the quote takes 5 from product 1's 20 (giving 15) and from product
        // 2's 10 (giving 5). A new date, time or company keeps it a quote, so the recompute gives
        // 20 and 10. A new document recomputes nothing, and the marked 77 remains.
        QCOMPARE(stored("Quantidade", 1), recomputes ? (field == QLatin1String("tipo") ? 15.0 : 20.0) : 77.0);
        QCOMPARE(stored("Quantidade", 2), recomputes ? (field == QLatin1String("tipo") ? 5.0 : 10.0) : 77.0);
        // Product 3 is in no line of the changed movement, so it keeps 77 in every row.
        QCOMPARE(stored("Quantidade", 3), 77.0);
    }

    void singleProductEdit()
    {
        const int id = service().cria(header("E"), {line(1, 10), line(2, 5)});
        MovementHeader h = *service().cabecalho(id);
        h.tipo = QStringLiteral("S");
        // alteraMovimento changes the header and replaces product 1's line with one for product 3
        // in a single call; the new type S turns both lines into exits.
        service().alteraMovimento(h, 1, line(3, 2, 2.0, 0));
        QCOMPARE(stored("Quantidade", 1), 0.0);
        QCOMPARE(stored("Quantidade", 2), -5.0); // the other line follows the changed type
        QCOMPARE(stored("Quantidade", 3), -2.0);
        // Merging into another line of the movement is refused, and nothing changes.
        h.tipo = QStringLiteral("E");
        // Product 3's line would become a second line for product 2, which the movement already
        // has. The refusal also leaves the header's type at S, so the header change is undone
        // along with it.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, service().alteraMovimento(h, 3, line(2, 1)));
        QCOMPARE(service().cabecalho(id)->tipo, QStringLiteral("S"));
        QCOMPARE(service().itens(id).size(), 2);
    }

    // An edit of a line deleted meanwhile (its movement, or only that line) is refused and
    // writes nothing back.
    void staleEditRefused_data()
    {
        QTest::addColumn<bool>("wholeMovement");
        QTest::addColumn<QString>("message");
        QTest::newRow("movement deleted") << true << "A movimentação 1 não existe mais.";
        QTest::newRow("line deleted") << false << "O item desta linha da movimentação 1 não existe mais.";
    }
    void staleEditRefused()
    {
        QFETCH(bool, wholeMovement);
        QFETCH(QString, message);
        const int id = service().cria(header("E"), {line(1, 10), line(2, 5)});
        // The header is read before the deletion, as a window would hold it.
        const MovementHeader h = *service().cabecalho(id);
        if (wholeMovement)
            service().exclui(id);
        else
            service().excluiItem(id, 1, true);
        // Lines left after the deletion, to show that the refused edit adds none back.
        const int lines = count(QStringLiteral("ItensMovimentacoes"));
        try {
            service().alteraMovimento(h, 1, line(1, 12));
            QFAIL("the stale edit was saved");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(count(QStringLiteral("ItensMovimentacoes")), lines);
        // Product 1 has no line either way, so its recomputed balance is 0; the refused edit's 12
        // never counts.
        QCOMPARE(stored("Quantidade", 1), 0.0);
    }

    void deletingLinesAndMovements()
    {
        const int id = service().cria(header("E"), {line(1, 10), line(2, 5)});
        service().excluiItem(id, 1, true);
        QCOMPARE(count(QStringLiteral("Movimentacoes")), 1);
        QCOMPARE(stored("Quantidade", 1), 0.0);
        service().excluiItem(id, 2, true); // the last line takes the header with it
        QCOMPARE(count(QStringLiteral("Movimentacoes")), 0);
        QCOMPARE(stored("Quantidade", 2), 0.0);

        // A fresh movement with two lines, followed by a later entry of 1 of product 2 at 8.0 that
        // survives its deletion. Product 2 ends at 1 with cost 8.0, and product 1 ends at 0.
        const int other = service().cria(header("E"), {line(1, 10), line(2, 5)});
        service().cria(header("E", QDate(2026, 3, 5)), {line(2, 1, 8.0)});
        service().exclui(other);
        QCOMPARE(count(QStringLiteral("ItensMovimentacoes")), 1);
        QCOMPARE(stored("Quantidade", 1), 0.0);
        QCOMPARE(stored("Quantidade", 2), 1.0);
        QCOMPARE(stored("Preco", 2), 8.0);
    }

    void nestedTransactions()
    {
        {
            // An inner Transaction destroyed without commit undoes only its own insert; the outer
            // commit keeps the other two rows.
            Transaction outer(db());
            db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('fora')"));
            {
                Transaction inner(db());
                db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('dentro, desfeito')"));
            }
            {
                Transaction inner(db());
                db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('dentro')"));
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(count(QStringLiteral("Grupos")), 2);
        {
            // The service's work runs inside the open outer transaction, so destroying outer
            // without a commit discards the movement and leaves product 1 at 99.
            Transaction outer(db());
            service().cria(header("E"), {line(1, 10)});
        }
        QCOMPARE(count(QStringLiteral("Movimentacoes")), 0);
        QCOMPARE(stored("Quantidade", 1), 99.0);
    }

    // Two workstations saving at the same moment each get a number of their own.
    void twoWritersDrawDifferentNumbers()
    {
        // Each writer thread opens its own Database on the fixture's location, because a Qt SQL
        // connection is used only from the thread that created it.
        const DatabaseLocation location = m_f.temp().location();
        constexpr int perWriter = 25;
        // Atomic because both threads increment it.
        std::atomic<int> failures{0};
        auto writer = [&] {
            Database own;
            if (!own.open(location)) {
                ++failures;
                return;
            }
            for (int i = 0; i < perWriter; ++i) {
                try {
                    MovementService(own).cria(header("E"), {line(1, 1)});
                } catch (const DatabaseError &) {
                    ++failures;
                }
            }
        };
        QThread *a = QThread::create(writer);
        QThread *b = QThread::create(writer);
        a->start();
        b->start();
        // Waits up to two minutes for each thread; a timeout fails the test.
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        QCOMPARE(failures.load(), 0);
        // Fifty movements numbered up to 50 means no number was drawn twice and none was skipped;
        // each entry of 1 counts, so product 1 ends at 50.
        QCOMPARE(count(QStringLiteral("Movimentacoes")), 2 * perWriter);
        QCOMPARE(db().scalar(QStringLiteral("SELECT MAX(Movimentacao_ID) FROM Movimentacoes")).toInt(), 2 * perWriter);
        QCOMPARE(stored("Quantidade", 1), double(2 * perWriter));
    }
};

// Runs without a GUI application, since these tests create no widgets.
QTEST_GUILESS_MAIN(TstMovementService)
#include "tst_movementservice.moc"
