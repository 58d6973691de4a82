/*
 * Qt Test cases for Stocktake, the physical count of one company's stock at a fixed moment, and
 * for StocktakeInput, which parses typed or scanned readings and count files. abre opens a count
 * for a company, a moment and an optional scope of groups and sectors. The count takes lines
 * through conta, contaLote and corrige from any station or connection. produtos lists, for each
 * product, the system quantity and average cost at the moment and what was counted. fecha closes
 * the count and posts the differences as movements dated at the moment, at the cost at the moment.
 * Histories are built with LedgerHistory and stored with StockLedger, and after each close
 * StockCheck confirms the stored stock matches its recalculation.
 */
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/StockCheck.h"
#include "movements/StockLedger.h"
#include "movements/Stocktake.h"
#include "movements/StocktakeInput.h"

#include <QHash>
#include <QTest>

#include <memory>

using namespace armavelo;

namespace {

// The count's moment: the histories below start on 30/12/2023, one line a day at 10:00.
const QDateTime momento(QDate(2024, 1, 10), QTime(12, 0));

} // namespace

class TstStocktake : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    std::unique_ptr<test::LedgerHistory> m_history;

    Database &db() { return m_f.db(); }
    test::LedgerHistory &history() { return *m_history; }

    // Every count here is made by the same fixed user at station caixa1 unless a station is given;
    // corrections() reads both back from a line.
    Stocktake stocktake(const QString &estacao = QStringLiteral("caixa1"))
    {
        return Stocktake(db(), QStringLiteral("ana"), estacao);
    }

    // Stores every product's balance and average from its lines, so the stored stock a count
    // starts from matches the history.
    void recalculaTudo()
    {
        StockLedger ledger(db());
        QList<int> all;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Produto_ID FROM Produtos"));
        while (q.next())
            all << q.value(0).toInt();
        ledger.RecalculaSaldos(all);
    }

    // Total movements, compared before and after a close to see how many it posted.
    int movimentos() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toInt(); }

    // The stored average cost, compared after closing with the expected final cost.
    double custoGravado(int produto)
    {
        return db()
            .scalar(QStringLiteral("SELECT Preco FROM Produtos WHERE Produto_ID = :P"), {{"P", produto}})
            .toDouble();
    }

private slots:
    void init()
    {
        QVERIFY(m_f.start());
        m_history = std::make_unique<test::LedgerHistory>(db());
        history().seedParties();
        // A second company, used by the other-company rows, by the one-open-per-company test and
        // by the scope test.
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'Loja Dois')"));
    }
    void cleanup()
    {
        m_history.reset();
        m_f.stop();
    }

    // Hand-worked counts of one product of company 1. `antes`: its history before the moment;
    // `outra`: company 2's lines on the same days (they move the average, not the quantity);
    // `depois`: lines after the moment (a sale made while counting); `contado`: the count, or
    // nothing; `zerar`: uncounted products treated as counted zero.
    void closes_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("outra");
        QTest::addColumn<QString>("depois");
        QTest::addColumn<QVariant>("contado");
        QTest::addColumn<bool>("zerar");
        // Expected values: sistema and custo at the moment; diferenca, the count less sistema;
        // valor, diferenca × custo to the cent; the movement type posted; and the stored balance
        // and cost after closing.
        QTest::addColumn<double>("sistema");
        QTest::addColumn<double>("custo");
        QTest::addColumn<double>("diferenca");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("postado"); // "E", "S" or "" (nothing posted)
        QTest::addColumn<double>("saldoFinal");
        QTest::addColumn<double>("custoFinal");

        const QVariant none;
        // 10 at 2.00 less 4 leaves 6; 8 counted: 2 more at 2.00 = 4.00; a later sale of 1 leaves 7.
        QTest::newRow("surplus") << "E 10 2.00; S 4"
                                 << ""
                                 << "S 1" << QVariant(8.0) << false << 6.0 << 2.0 << 2.0 << 4.0 << "E" << 7.0 << 2.0;
        // 10 at 3.00 and 10 at 5.00: 20 at 4.00; 17 counted: 3 short = -12.00. A later entry of 4
        // at 1.00 re-averages on the count: (17 × 4 + 4 × 1) / 21 = 3.4286.
        QTest::newRow("shortage") << "E 10 3.00; E 10 5.00"
                                  << ""
                                  << "E 4 1.00" << QVariant(17.0) << false << 20.0 << 4.0 << -3.0 << -12.0 << "S"
                                  << 21.0 << 3.4286;
        // 5 counted against 5: nothing is posted.
        QTest::newRow("equal") << "E 5 1.50"
                               << ""
                               << "" << QVariant(5.0) << false << 5.0 << 1.5 << 0.0 << 0.0 << "" << 5.0 << 1.5;
        // No count and no zeroing: nothing is posted, and the later sale of 2 takes the 7 to 5.
        QTest::newRow("not counted, left alone")
            << "E 7 1.00"
            << ""
            << "S 2" << none << false << 7.0 << 1.0 << 0.0 << 0.0 << "" << 5.0 << 1.0;
        // Zeroed: the 7 go out at 1.00; the later sale of 2 leaves -2.
        QTest::newRow("not counted, zeroed")
            << "E 7 1.00"
            << ""
            << "S 2" << none << true << 7.0 << 1.0 << -7.0 << -7.0 << "S" << -2.0 << 1.0;
        // A count of 0 is still a count: 3 go out at 2.00, which is -6.00.
        QTest::newRow("counted zero") << "E 3 2.00"
                                      << ""
                                      << "" << QVariant(0.0) << false << 3.0 << 2.0 << -3.0 << -6.0 << "S" << 0.0
                                      << 2.0;
        // 2 at 4.00 less 5 leaves -3; 2 counted: 5 come in at 4.00 = 20.00.
        QTest::newRow("negative balance before")
            << "E 2 4.00; S 5"
            << ""
            << "" << QVariant(2.0) << false << -3.0 << 4.0 << 5.0 << 20.0 << "E" << 2.0 << 4.0;
        // Company 2's 10 at 4.00 make the average 3.00 but not company 1's quantity: 12 counted
        // against 10 brings 2 at 3.00 = 6.00; the product's whole stock is then 22.
        QTest::newRow("another company's lines")
            << "E 10 2.00"
            << "E 10 4.00"
            << "" << QVariant(12.0) << false << 10.0 << 3.0 << 2.0 << 6.0 << "E" << 22.0 << 3.0;
        // 0.3 counted against 0.1 + 0.2: no sliver of a difference.
        QTest::newRow("decimals") << "E 0.1 1.00; E 0.2 1.00"
                                  << ""
                                  << "" << QVariant(0.3) << false << 0.3 << 1.0 << 0.0 << 0.0 << "" << 0.3 << 1.0;
        // 3 short at 1.3333: -3.9999 is -4.00 to the cent.
        QTest::newRow("value to the cent")
            << "E 3 1.00; E 3 1.6666"
            << ""
            << "" << QVariant(3.0) << false << 6.0 << 1.3333 << -3.0 << -4.0 << "S" << 3.0 << 1.3333;
    }
    void closes()
    {
        QFETCH(QString, antes);
        QFETCH(QString, outra);
        QFETCH(QString, depois);
        QFETCH(QVariant, contado);
        QFETCH(bool, zerar);
        QFETCH(double, sistema);
        QFETCH(double, custo);
        QFETCH(double, diferenca);
        QFETCH(double, valor);
        QFETCH(QString, postado);
        QFETCH(double, saldoFinal);
        QFETCH(double, custoFinal);

        const int produto = history().addProduto(QStringLiteral("P1"));
        history().add(produto, antes);
        if (!outra.isEmpty()) {
            // Company 2's lines go in one a day from 30/12/2023 at 11:00, each with the quantity
            // and price written in the row.
            QDate day(2023, 12, 30);
            for (const QString &entry : outra.split(QLatin1Char(';'))) {
                const QStringList parts = entry.simplified().split(QLatin1Char(' '));
                history().addLine(produto, parts[0], parts[1].toDouble(), parts[2].toDouble(), day, QTime(11, 0), 0, 2);
                day = day.addDays(1);
            }
        }
        // Later lines: on the moment's day after it, then the days after.
        history().add(produto, depois, momento.date());
        // Lines on the moment's day would get the default 10:00, before the 12:00 moment. Moving
        // them to 12:00:01 puts them one second after it, so they must not count.
        db().exec(QStringLiteral("UPDATE Movimentacoes SET Hora = :H WHERE Data = :D"),
                  {{"H", QTime(12, 0, 1)}, {"D", momento.date()}});
        // Stored values must match the history before the count, or the final StockCheck could
        // report a difference the close didn't cause.
        recalculaTudo();

        Stocktake s = stocktake();
        const int id = s.abre(1, momento);
        if (!contado.isNull())
            s.conta(id, produto, contado.toDouble(), QStringLiteral("P1"));
        QList<Stocktake::Produto> before = s.produtos(id);
        QCOMPARE(before.size(), 1);
        QCOMPARE(before[0].sistema, sistema);
        QCOMPARE(before[0].custo.toDouble(), custo);
        // An uncounted product has no diferenca or valor to check until a close with zerar turns
        // it into a counted 0.
        if (!zerar) {
            QCOMPARE(before[0].diferenca(), diferenca);
            QCOMPARE(before[0].valor().toDouble(), valor);
        }

        const int antesDeFechar = movimentos();
        const Stocktake::Fechamento posted = s.fecha(id, zerar);
        // Exactly one movement is posted when there is a difference. None is posted when nothing
        // differs, or when nothing was counted and zerar is off. The Fechamento's entrada or saida
        // holds its id.
        QCOMPARE(movimentos() - antesDeFechar, postado.isEmpty() ? 0 : 1);
        QCOMPARE(posted.entrada > 0, postado == QLatin1String("E"));
        QCOMPARE(posted.saida > 0, postado == QLatin1String("S"));
        if (!postado.isEmpty()) {
            const int movement = posted.entrada > 0 ? posted.entrada : posted.saida;
            // The posted movement is dated at the moment to the second and names the count in its
            // document. It belongs to company 1 and moves |diferenca| at the cost at the moment.
            QSqlQuery m = db().exec(QStringLiteral("SELECT M.Data, M.Hora, M.Documento, M.Empresa_ID, IM.Quantidade, "
                                                   "IM.Preco FROM Movimentacoes M INNER JOIN ItensMovimentacoes IM "
                                                   "ON IM.Movimentacao_ID = M.Movimentacao_ID "
                                                   "WHERE M.Movimentacao_ID = :M"),
                                    {{"M", movement}});
            QVERIFY(m.next());
            QCOMPARE(m.value(0).toDate(), momento.date());
            QCOMPARE(m.value(1).toTime(), momento.time());
            QCOMPARE(m.value(2).toString(), QStringLiteral("Inventário %1").arg(id));
            QCOMPARE(m.value(3).toInt(), 1);
            QCOMPARE(m.value(4).toDouble(), qAbs(diferenca));
            QCOMPARE(m.value(5).toDouble(), custo);
        }

        // What closing kept, the stock on top of it, and the check of the stored stock.
        const Stocktake::Contagem closed = *s.contagem(id);
        QCOMPARE(closed.situacao, QStringLiteral("F"));
        QCOMPARE(closed.entrada.isNull(), posted.entrada == 0);
        const QList<Stocktake::Produto> kept = s.produtos(id);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].sistema, sistema);
        // After a close with zerar, an uncounted product keeps a count of 0.
        QCOMPARE(kept[0].contado.has_value(), !contado.isNull() || zerar);
        QCOMPARE(kept[0].diferenca(), diferenca);
        QCOMPARE(kept[0].valor().toDouble(), valor);
        // The stored stock is the count plus the lines after the moment; for example, 8 counted
        // and then a sale of 1 leaves 7.
        QCOMPARE(history().quantidade(produto), saldoFinal);
        QCOMPARE(custoGravado(produto), custoFinal);
        StockCheck check(db());
        QVERIFY(check.confere().isEmpty());

        // Counted again at the same moment, the system now says what was counted.
        const int again = s.abre(1, momento);
        const QList<Stocktake::Produto> recount = s.produtos(again);
        QCOMPARE(recount[0].sistema, kept[0].contado.value_or(sistema));
        QCOMPARE(recount[0].custo.toDouble(), custo);
    }

    // Three hundred products counted on two stations (one line at a time and a file's batch),
    // some corrected, with sales after the moment: after closing, each counted product's balance
    // at the moment is its count, the later sales stay on top, and the stored stock checks out.
    void severalHundred()
    {
        const int n = 300;
        QList<int> produtos;
        for (int i = 0; i < n; ++i) {
            // References are zero-padded to three digits, so they sort in the same order as i.
            const int p = history().addProduto(QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')));
            produtos << p;
            // Product i starts with 10 + i % 7 at 1 + i % 5 on 2 January; every third product also
            // sells 1 on 11 January, after the moment.
            history().addLine(p, QStringLiteral("E"), 10 + i % 7, 1.0 + i % 5, QDate(2024, 1, 2));
            if (i % 3 == 0)
                history().addLine(p, QStringLiteral("S"), 1, {}, QDate(2024, 1, 11)); // after the moment
        }
        recalculaTudo();
        Stocktake here = stocktake();
        const int id = here.abre(1, momento);
        Database other;
        QVERIFY(other.open(m_f.temp().location()));
        Stocktake there(other, QStringLiteral("beto"), QStringLiteral("caixa2"));
        QList<Stocktake::Contada> lote;
        QHash<int, double> contado;
        for (int i = 0; i < n; ++i) {
            // Every tenth product, i % 10 == 9, is left uncounted and keeps its system quantity.
            if (i % 10 == 9)
                continue; // not counted
            // Counts run from 10 to 20; for example, i = 1 gives 10 + 13 % 11 = 12.
            const double count = 10 + (i * 13) % 11;
            contado.insert(produtos[i], count);
            // Even products get two lines here that add up to the count. Odd ones go into the
            // other station's batch 2 too high, then are corrected here from what was batched down
            // to the count, a line of -2.
            if (i % 2 == 0) {
                here.conta(id, produtos[i], count - 1);
                here.conta(id, produtos[i], 1);
            } else {
                lote << Stocktake::Contada{produtos[i], count + 2, QString()};
            }
        }
        there.contaLote(id, lote);
        for (const Stocktake::Contada &line : lote)
            here.corrige(id, line.produtoId, line.quantidade - 2, line.quantidade);
        // Closed without zerar, so the uncounted products are left alone.
        here.fecha(id, false);
        QVERIFY(StockCheck(db()).confere().isEmpty());

        const int again = here.abre(1, momento);
        const QList<Stocktake::Produto> recount = here.produtos(again);
        // The recount lists all 300 in the same order as i, which the loop below relies on.
        QCOMPARE(recount.size(), n);
        for (int i = 0; i < n; ++i) {
            const Stocktake::Produto &p = recount[i];
            const double before = 10 + i % 7;
            QCOMPARE(p.sistema, contado.value(p.produtoId, before));
            // For example, i = 9 is uncounted, so sistema stays 10 + 9 % 7 = 12, and its later
            // sale leaves 11 stored.
            QCOMPARE(history().quantidade(p.produtoId), contado.value(p.produtoId, before) - (i % 3 == 0 ? 1 : 0));
        }
    }

    // A closed or cancelled count refuses everything; a second closing posts nothing, also from
    // another station on its own connection.
    void closedCountRefuses()
    {
        const int produto = history().addProduto(QStringLiteral("P1"));
        history().add(produto, QStringLiteral("E 10 2.00"));
        recalculaTudo();
        Stocktake here = stocktake();
        const int id = here.abre(1, momento);
        here.conta(id, produto, 4);

        Database other;
        QVERIFY(other.open(m_f.temp().location()));
        Stocktake there(other, QStringLiteral("beto"), QStringLiteral("caixa2"));
        // Lines from both connections add up: 4 from here and 3 from there read as 7 from here.
        there.conta(id, produto, 3);
        QCOMPARE(here.produtos(id)[0].contado.value_or(-1), 7.0);

        here.fecha(id, false);
        const int posted = movimentos();
        // Runs one write and returns the DatabaseError's message, or an empty string when nothing
        // was thrown.
        const auto refused = [&](const std::function<void()> &write) {
            try {
                write();
            } catch (const DatabaseError &e) {
                return e.message();
            }
            return QString();
        };
        // The exact refusal text for a closed count, the same for every kind of write and from
        // either connection.
        const QString fechado = QStringLiteral("O inventário %1 já foi fechado: não pode mais ser alterado.").arg(id);
        QCOMPARE(refused([&] { there.fecha(id, false); }), fechado);
        QCOMPARE(refused([&] { there.conta(id, produto, 1); }), fechado);
        QCOMPARE(refused([&] { there.corrige(id, produto, 1, 7); }), fechado);
        QCOMPARE(refused([&] { there.cancela(id); }), fechado);
        QCOMPARE(movimentos(), posted);
        // The two counting lines stay as they were.
        QCOMPARE(here.linhas(id).size(), 2);

        const int cancelled = here.abre(1, momento);
        here.cancela(cancelled);
        // A cancelled count refuses to close, with a message naming the cancellation, and posts
        // nothing.
        QVERIFY(refused([&] { here.fecha(cancelled, false); }).contains(QStringLiteral("cancelado")));
        QCOMPARE(movimentos(), posted);
        // An id with no count behind it gets a refusal of its own.
        QCOMPARE(refused([&] { here.conta(999, produto, 1); }), QStringLiteral("O inventário 999 não existe."));
    }

    // One open count per company and scope; another scope or company may open meanwhile.
    void oneOpenPerScope()
    {
        db().exec(QStringLiteral("INSERT INTO Grupos (Grupo_ID, Nome) VALUES (1, 'Ferragens'), (2, 'Tintas')"));
        Stocktake s = stocktake();
        const int all = s.abre(1, momento);
        // An Escopo holds groups and then sectors; groups 2 and 1 make a scope apart from the
        // whole company's.
        const int grupos = s.abre(1, momento, {{2, 1}, {}});
        QVERIFY(grupos != all);
        s.abre(2, momento);
        // The whole-company scope for company 1 is already open.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, s.abre(1, momento));
        // Groups 1 and 2 in the other order are the same scope as {2, 1}, so this is refused too.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, s.abre(1, momento, {{1, 2}, {}}));
        s.cancela(all);
        // Cancelling frees the scope for a new count.
        s.abre(1, momento);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, s.abre(9, momento));
    }

    // Groups limit the products; sectors keep those the company moved in them.
    void scope()
    {
        db().exec(QStringLiteral("INSERT INTO Grupos (Grupo_ID, Nome) VALUES (1, 'Ferragens'), (2, 'Tintas')"));
        db().exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (1, 'Loja'), (2, 'Depósito')"));
        QList<int> p;
        for (const char *ref : {"A", "B", "C"})
            p << history().addProduto(QString::fromLatin1(ref));
        // A and B go in group 1, C in group 2.
        db().exec(QStringLiteral("UPDATE Produtos SET Grupo_ID = 1 WHERE Produto_ID IN (:A, :B)"),
                  {{"A", p[0]}, {"B", p[1]}});
        db().exec(QStringLiteral("UPDATE Produtos SET Grupo_ID = 2 WHERE Produto_ID = :C"), {{"C", p[2]}});
        // B's entry, in the history's default company 1, is moved to sector 2. C's entry belongs
        // to company 2 (the last argument), so it places C in no sector of company 1.
        const int m = history().addLine(p[1], QStringLiteral("E"), 1, 1.0, QDate(2024, 1, 1));
        db().exec(QStringLiteral("UPDATE ItensMovimentacoes SET Setor_ID = 2 WHERE Movimentacao_ID = :M"), {{"M", m}});
        history().addLine(p[2], QStringLiteral("E"), 1, 1.0, QDate(2024, 1, 1), QTime(10, 0), 0, 2);

        Stocktake s = stocktake();
        // Opens a count for the scope, lists its references in order, then cancels it so the next
        // call may open the same scope again.
        const auto refs = [&](const Stocktake::Escopo &escopo, int empresa) {
            const int id = s.abre(empresa, momento, escopo);
            QStringList found;
            for (const Stocktake::Produto &product : s.produtos(id))
                found << product.referencia;
            s.cancela(id);
            return found.join(QLatin1Char(','));
        };
        QCOMPARE(refs({}, 1), QStringLiteral("A,B,C"));
        QCOMPARE(refs({{1}, {}}, 1), QStringLiteral("A,B"));
        QCOMPARE(refs({{2}, {}}, 1), QStringLiteral("C"));
        // Sector 2 keeps only B, the one product company 1 moved there. Nothing was moved in
        // sector 1, and group 2 with sector 2 leaves nothing.
        QCOMPARE(refs({{}, {2}}, 1), QStringLiteral("B"));
        QCOMPARE(refs({{2}, {2}}, 1), QString());
        QCOMPARE(refs({{}, {1}}, 1), QString());

        const int id = s.abre(1, momento, {{2}, {}});
        // A is outside group 2, so counting it is refused and no line is written.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, s.conta(id, p[0], 1));
        QVERIFY(s.linhas(id).isEmpty());
    }

    // A correction is a line of the difference from what the counter saw: another station's line
    // added meanwhile stays; negative counts are refused.
    void corrections()
    {
        const int produto = history().addProduto(QStringLiteral("P1"));
        Stocktake s = stocktake();
        const int id = s.abre(1, momento);
        s.conta(id, produto, 5);
        s.conta(id, produto, 2); // another station, after the counter looked at 5
        // A correction from the 5 the counter saw to 4 is a line of 4 - 5 = -1. The 2 added
        // meanwhile stay, so the count is 5 + 2 - 1 = 6.
        s.corrige(id, produto, 4, 5);
        QCOMPARE(s.produtos(id)[0].contado.value_or(-1), 6.0);
        const QList<Stocktake::Linha> lines = s.linhas(id);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2].quantidade, -1.0);
        QCOMPARE(lines[2].usuario, QStringLiteral("ana"));
        QCOMPARE(lines[2].estacao, QStringLiteral("caixa1"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, s.conta(id, produto, -1));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, s.corrige(id, produto, -1, 6));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, s.corrige(id, produto, 0, 7)); // 6 - 7 < 0
        // From 6 down to 0 is a line of -6, allowed because the result isn't negative.
        s.corrige(id, produto, 0, 6);
        QCOMPARE(s.produtos(id)[0].contado.value_or(-1), 0.0);
    }

    // A code is a GTIN first, then a whole reference.
    void productByCode()
    {
        // A's reference is the same digits that B carries as its GTIN.
        const int a = history().addProduto(QStringLiteral("7891234567895"));
        const int b = history().addProduto(QStringLiteral("PARAF-10"));
        db().exec(QStringLiteral("INSERT INTO ProdutosCodigos (Produto_ID, GTIN) VALUES (:P, '7891234567895')"),
                  {{"P", b}});
        Stocktake s = stocktake();
        // The GTIN match wins: the code finds B, not A, whose reference it is.
        QCOMPARE(s.produtoDoCodigo(QStringLiteral("7891234567895")), std::optional<int>(b));
        QCOMPARE(s.produtoDoCodigo(QStringLiteral("PARAF-10")), std::optional<int>(b));
        // Only a whole reference matches, and an empty code finds nothing.
        QCOMPARE(s.produtoDoCodigo(QStringLiteral("PARAF")), std::nullopt);
        QCOMPARE(s.produtoDoCodigo(QString()), std::nullopt);
        Q_UNUSED(a);
    }

    void scans_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<bool>("ok");
        // Reads are quantity*code, with quantity 1 when absent. The code is kept even on refused
        // reads, and the quantity is only checked on accepted ones.
        QTest::newRow("one read") << "7891234567895"
                                  << "7891234567895" << 1.0 << true;
        QTest::newRow("typed quantity") << "5*7891234567895"
                                        << "7891234567895" << 5.0 << true;
        QTest::newRow("decimal comma") << "2,5*PARAF"
                                       << "PARAF" << 2.5 << true;
        QTest::newRow("zero") << "0*PARAF"
                              << "PARAF" << 0.0 << true;
        QTest::newRow("spaces") << " 3 * PARAF "
                                << "PARAF" << 3.0 << true;
        QTest::newRow("negative") << "-1*PARAF"
                                  << "PARAF" << 1.0 << false;
        QTest::newRow("not a number") << "x*PARAF"
                                      << "PARAF" << 1.0 << false;
        QTest::newRow("no quantity") << "*PARAF"
                                     << "PARAF" << 1.0 << false;
        QTest::newRow("no code") << "5*"
                                 << "" << 5.0 << false;
        QTest::newRow("empty") << ""
                               << "" << 1.0 << false;
    }
    void scans()
    {
        QFETCH(QString, typed);
        QFETCH(QString, codigo);
        QFETCH(double, quantidade);
        QFETCH(bool, ok);
        const StocktakeInput::Leitura read = StocktakeInput::leitura(typed);
        QCOMPARE(read.ok(), ok);
        QCOMPARE(read.codigo, codigo);
        if (ok)
            QCOMPARE(read.quantidade, quantidade);
    }

    void countFile()
    {
        // Each line is code;quantity. The text has a leading BOM, CRLF endings, a blank third
        // line, a line with no quantity and three bad lines.
        const QString text =
            QStringLiteral("\uFEFF7891234567895;5\r\nPARAFUSO-Ç;2,5\r\n\r\nPREGO\r\nX;-1\r\nY;abc\r\n;3\r\nZ;1.000\n");
        const QList<StocktakeInput::LinhaArquivo> lines = StocktakeInput::arquivo(text);
        QStringList got;
        for (const StocktakeInput::LinhaArquivo &line : lines)
            got << QStringLiteral("%1:%2:%3:%4")
                       .arg(line.numero)
                       .arg(line.leitura.codigo)
                       .arg(line.leitura.quantidade)
                       .arg(line.leitura.ok() ? QStringLiteral("ok") : QStringLiteral("recusada"));
        // Numbers follow the file's lines, and the blank line is skipped but still counted. The
        // BOM is gone from the first code, and PREGO with no quantity takes 1. Refused X and Y
        // keep the default 1, while the empty code keeps its 3. 1.000 reads as 1000, the dot
        // grouping thousands beside the decimal comma.
        QCOMPARE(got, (QStringList{"1:7891234567895:5:ok", "2:PARAFUSO-Ç:2.5:ok", "4:PREGO:1:ok", "5:X:1:recusada",
                                   "6:Y:1:recusada", "7::3:recusada", "8:Z:1000:ok"}));
    }
};

// Runs the cases without a GUI application; the .moc include is needed for the Q_OBJECT class
// declared in this .cpp.
QTEST_GUILESS_MAIN(TstStocktake)
#include "tst_stocktake.moc"
