/*
 * Checks the catalog's movement reports "movimentacao", "mov-produto", "mov-pessoa" and
 * "mov-pessoa-produto" against hand-computed figures. Each test records products and movement
 * lines through a LedgerHistory, whose parties are seeded in init. It then runs a report by its
 * catalog name through ReportRunner, with the company header chosen by the parameters, and
 * compares the texts of named items. run() yields no document when a report lists nothing, and can
 * pass out the highest movement number of the run. The ledger is built after the fixture starts
 * and destroyed before it stops, since it works on the fixture's connection.
 */
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Session.h"
#include "reports/CompanyHeader.h"
#include "reports/LastPrintoutMark.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportRunner.h"

#include <QTest>

using namespace armavelo;
using namespace armavelo::reports;

class TstMovementReports : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    // Held by pointer because it is built on dados().Conexao, which only exists once init has
    // started the fixture.
    std::unique_ptr<test::LedgerHistory> m_ledger;
    Session &dados() { return m_f.dados(); }
    test::LedgerHistory &ledger() { return *m_ledger; }

    // Sets only the period; every other parameter keeps its default.
    static ReportParameters period(const QDate &from, const QDate &to)
    {
        ReportParameters p;
        p.inicio = from;
        p.fim = to;
        return p;
    }
    // Creates a fresh report instance from the catalog for each call and reads the company header
    // for p.empresa. When highest is given, the run's highestMovement is copied out. An empty
    // optional means the run produced no document.
    std::optional<ReportDocument> run(const char *name, const ReportParameters &p, int *highest = nullptr)
    {
        const std::unique_ptr<Report> report = ReportCatalog::byName(QString::fromLatin1(name))->create();
        ReportRun result =
            ReportRunner::run(*report, dados().Conexao, CompanyHeader::read(dados().Conexao, p.empresa), p);
        if (highest)
            *highest = result.highestMovement;
        return std::move(result.document);
    }
    // Counts Line and Box items over all pages; frameLinesOutOfAFile uses this count to check that
    // frames are left out.
    static int lines(const ReportDocument &doc)
    {
        int count = 0;
        for (const ReportPage &page : doc.pages()) {
            for (const PageItem &item : page.items)
                count += item.kind == PageItem::Kind::Line || item.kind == PageItem::Kind::Box ? 1 : 0;
        }
        return count;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        m_ledger = std::make_unique<test::LedgerHistory>(dados().Conexao);
        ledger().seedParties();
    }
    // The ledger is released before the fixture stops, because it refers to the fixture's
    // connection.
    void cleanup()
    {
        m_ledger.reset();
        m_f.stop();
    }

    // What each type lists, the person caption, the "Tipo" column and the totals (entries and exits
    // only; a report of one page has no page-footer total).
    void byType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("personCaption");
        QTest::addColumn<bool>("tipoColumn");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("grandTotal");
        // Of the ledger below, entries list only the E line: quantity 10, value 10 × 2.00 = 20.
        // Exits list 4 with 4 × 3.00 = 12. D and O lines are not counted.
        QTest::newRow("entries") << "entrada" << QStringList{"10,00"} << "Fornecedores" << false
                                 << "Relatório de Entradas" << QStringList{"10,00", "20,00"};
        QTest::newRow("exits") << "saida" << QStringList{"4,00"} << "Clientes" << false << "Relatório de Saídas"
                               << QStringList{"4,00", "12,00"};
        // All four types are listed in the order of the ledger string, with a Tipo column and no
        // grand total.
        QTest::newRow("all four types") << "todos" << QStringList{"10,00", "1,00", "4,00", "2,00"}
                                        << "Cliente/Fornecedor" << true << "Relatório de Movimentação" << QStringList{};
    }
    void byType()
    {
        QFETCH(QString, tipo);
        QFETCH(QStringList, quantities);
        QFETCH(QString, personCaption);
        QFETCH(bool, tipoColumn);
        QFETCH(QString, title);
        QFETCH(QStringList, grandTotal);
        const int a = ledger().addProduto(QStringLiteral("A"));
        // All four lines share one day in March 2024, so ordering by date keeps the order they
        // were added in.
        ledger().add(a, QStringLiteral("E 10 2.00; D 1 2.00; S 4 3.00; O 2 3.00"), QDate(2024, 3, 1));
        ReportParameters p = period(QDate(2024, 3, 1), QDate(2024, 3, 31));
        p.tipo = tipo;
        p.ordem = QStringLiteral("data");
        const auto doc = run("movimentacao", p);
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldQtd")), quantities);
        QCOMPARE(doc->texts(QStringLiteral("lblTitulo")).value(0),
                 title + QStringLiteral(" no período de 01/03/2024 até 31/03/2024"));
        QCOMPARE(doc->texts(QStringLiteral("cap4")).value(0), personCaption);
        QCOMPARE(doc->texts(QStringLiteral("fldTipo")).size(), tipoColumn ? quantities.size() : 0);
        QVERIFY(doc->texts(QStringLiteral("sumQtd")).isEmpty());
        // The quantity and value grand totals are joined into one list so that one data column can
        // hold both.
        QCOMPARE(doc->texts(QStringLiteral("sumQtdGeral")) + doc->texts(QStringLiteral("sumValorGeral")), grandTotal);
        QCOMPARE(doc->texts(QStringLiteral("lblTotalGeral")).size(), grandTotal.isEmpty() ? 0 : 1);
    }

    // Every page but the last shows the running totals up to its last row; quantities of 2.5 add up
    // exactly, and the value totals are quantity times price.
    void byTypeRunningTotals()
    {
        // 130 entries of 2.5 at price 1.0: the grand totals are 130 × 2.5 = 325 for both quantity
        // and value.
        const int a = ledger().addProduto(QStringLiteral("A"));
        for (int i = 0; i < 130; ++i)
            ledger().addLine(a, QStringLiteral("E"), 2.5, 1.0, QDate(2024, 3, 1));
        ReportParameters p = period(QDate(2024, 3, 1), QDate(2024, 3, 31));
        p.tipo = QStringLiteral("entrada");
        const auto doc = run("movimentacao", p);
        QVERIFY(doc);
        QVERIFY(doc->pageCount() > 1);
        const QStringList running = doc->texts(QStringLiteral("sumQtd"));
        QCOMPARE(running.size(), doc->pageCount() - 1);
        const int firstPageRows = int(doc->page(0).texts(QStringLiteral("fldQtd")).size());
        // Builds the expected running total with integers to avoid float formatting. With 51 rows,
        // 51 × 25 = 1275 gives "127" and 5 × 10 gives "50", so "127,50". At most 325 never needs a
        // thousands separator.
        QCOMPARE(running.first(), QStringLiteral("%1,%2")
                                      .arg(firstPageRows * 25 / 10)
                                      .arg(firstPageRows * 25 % 10 * 10, 2, 10, QLatin1Char('0')));
        // With price 1.0 the value's running total equals the quantity's.
        QCOMPARE(doc->texts(QStringLiteral("sumValor")).first(), running.first());
        QCOMPARE(doc->texts(QStringLiteral("sumQtdGeral")), QStringList{QStringLiteral("325,00")});
        QCOMPARE(doc->texts(QStringLiteral("sumValorGeral")), QStringList{QStringLiteral("325,00")});
    }

    // "Última Impressão": only what came after the mark of the type, the larger mark for all types;
    // the run gives the highest movement number a confirmed printout writes.
    void byTypeAfterTheLastPrintout_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<int>("highest");
        QTest::addColumn<QString>("title");
        // The quantities 1 to 5 follow the order of the lines, and the expectations take those
        // lines to be movements 1 to 5. Entries after mark 2 leave only 5. Exits after mark 3
        // leave only 4. All types after the larger mark, 3, leave 4 and 5.
        QTest::newRow("entries after 2")
            << "entrada" << QStringList{"5,00"} << 5
            << "Relatório de Entradas desde a última impressão (movimentações após a nº 2)";
        QTest::newRow("exits after 3") << "saida" << QStringList{"4,00"} << 4
                                       << "Relatório de Saídas desde a última impressão (movimentações após a nº 3)";
        QTest::newRow("all after the larger mark, 3")
            << "todos" << QStringList{"4,00", "5,00"} << 5
            << "Relatório de Movimentação desde a última impressão (movimentações após a nº 3)";
    }
    void byTypeAfterTheLastPrintout()
    {
        QFETCH(QString, tipo);
        QFETCH(QStringList, quantities);
        QFETCH(int, highest);
        QFETCH(QString, title);
        const int a = ledger().addProduto(QStringLiteral("A"));
        ledger().add(a, QStringLiteral("E 1; E 2; S 3; S 4; E 5"), QDate(2020, 1, 1));
        // Entries are marked at 2 and exits at 3.
        LastPrintoutMark::grava(dados().Conexao, LastPrintoutMark::Tipo::Entrada, 2);
        LastPrintoutMark::grava(dados().Conexao, LastPrintoutMark::Tipo::Saida, 3);
        ReportParameters p = period(QDate(2026, 1, 1), QDate(2026, 1, 31)); // titles only
        p.tipo = tipo;
        p.ordem = QStringLiteral("data");
        p.opcoes << QStringLiteral("ultima-impressao");
        int found = 0;
        const auto doc = run("movimentacao", p, &found);
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldQtd")), quantities);
        QCOMPARE(found, highest);
        // The period chose nothing: the title says what was listed.
        QCOMPARE(doc->texts(QStringLiteral("lblTitulo")), QStringList{title});
        // Nothing after the mark: the empty message, and nothing to move.
        LastPrintoutMark::grava(dados().Conexao, LastPrintoutMark::Tipo::Todos, 5);
        QVERIFY(!run("movimentacao", p));
    }

    // Previous balance, entries, returns, exits and the balance after them, per product listed.
    void perProduct()
    {
        const int a = ledger().addProduto(QStringLiteral("A"));
        const int b = ledger().addProduto(QStringLiteral("B"));
        const int c = ledger().addProduto(QStringLiteral("C"));
        // Before the period A has 5 − 2 = 3. In the period it gains entries of 2.5 + 2.5 = 5 and a
        // return of 1, while O 7 is not counted: 3 + 5 + 1 = 9.
        ledger().add(a, QStringLiteral("E 5; S 2"), QDate(2023, 12, 30)); // before the period
        ledger().add(a, QStringLiteral("E 2.5; E 2.5; D 1; O 7"), QDate(2024, 1, 5));
        ledger().add(b, QStringLiteral("E 8"), QDate(2023, 12, 1)); // only before the period: not listed
        // C has one exit of 3 and no earlier balance, so its exits and its total are both −3.
        // Exits are printed negative.
        ledger().addLine(c, QStringLiteral("S"), 3, 1.0, QDate(2024, 2, 1));
        const auto doc = run("mov-produto", period(QDate(2024, 1, 1), QDate(2024, 12, 31)));
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldReferencia")), (QStringList{"A", "C"}));
        QCOMPARE(doc->texts(QStringLiteral("fldSaldoAnt")), (QStringList{"3,00", "0,00"}));
        QCOMPARE(doc->texts(QStringLiteral("varEntradas")), (QStringList{"5,00", "0,00"}));
        QCOMPARE(doc->texts(QStringLiteral("varDevolucoes")), (QStringList{"1,00", "0,00"}));
        QCOMPARE(doc->texts(QStringLiteral("varSaidas")), (QStringList{"0,00", "-3,00"}));
        QCOMPARE(doc->texts(QStringLiteral("varTotal")), (QStringList{"9,00", "-3,00"}));
        QCOMPARE(doc->texts(QStringLiteral("lblTitulo")).value(0),
                 QStringLiteral("Relatório de Movimentação por Produto no período de 01/01/2024 até 31/12/2024"));
        // One product chosen: its key is bound, the others stay out.
        ReportParameters one = period(QDate(2024, 1, 1), QDate(2024, 12, 31));
        // Only product C is asked for, so only its group is listed.
        one.produto = c;
        QCOMPARE(run("mov-produto", one)->texts(QStringLiteral("fldReferencia")), QStringList{"C"});
        // A year with no movements yields no document.
        QVERIFY(!run("mov-produto", period(QDate(2025, 1, 1), QDate(2025, 12, 31))));
    }

    // A quote is listed and valued in "TOTAL GERAL" apart, but counted in none of the quantity totals.
    void perPerson()
    {
        const int a = ledger().addProduto(QStringLiteral("A"));
        // The values are 10 × 2 = 20, 5 × 3 = 15 and 4 × 2.5 = 10. The quantity total is 10 − 4 =
        // 6, leaving out the quote's 5.
        ledger().add(a, QStringLiteral("E 10 2.00; O 5 3.00; S 4 2.50"), QDate(2024, 1, 5));
        const auto doc = run("mov-pessoa", period(QDate(2024, 1, 1), QDate(2024, 1, 31)));
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldTipo")), (QStringList{"E", "O", "S"}));
        QCOMPARE(doc->texts(QStringLiteral("fldTotal")), (QStringList{"20,00", "15,00", "10,00"}));
        QCOMPARE(doc->texts(QStringLiteral("varEntradas")), QStringList{"10,00"});
        QCOMPARE(doc->texts(QStringLiteral("varSaidas")), QStringList{"-4,00"});
        QCOMPARE(doc->texts(QStringLiteral("varTotal")), QStringList{"6,00"});
        QCOMPARE(doc->texts(QStringLiteral("varGeralE")), QStringList{"20,00"});
        QCOMPARE(doc->texts(QStringLiteral("varGeralS")), QStringList{"10,00"});
        QCOMPARE(doc->texts(QStringLiteral("varGeralO")), QStringList{"15,00"});
        QCOMPARE(doc->texts(QStringLiteral("lblClienteFornecedor")).size(), 1);
    }

    // Seen from the person: a sale of 10 at 2.00 and an entry of 4 at 1.50 give 6 and 14.00.
    void perPersonAndProduct_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("caption");
        QTest::newRow("suppliers") << "fornecedores"
                                   << "Fornecedor";
        QTest::newRow("clients") << "clientes"
                                 << "Cliente";
        QTest::newRow("all") << "todos"
                             << "Cliente/Fornecedor";
    }
    void perPersonAndProduct()
    {
        QFETCH(QString, lista);
        QFETCH(QString, caption);
        const int a = ledger().addProduto(QStringLiteral("A"));
        // The quote O 3 is not listed: fldTipo shows only S and E. The value is 20.00 − 4 × 1.50 =
        // 14.00.
        ledger().add(a, QStringLiteral("S 10 2.00; E 4 1.50; O 3 1.00"), QDate(2024, 1, 5));
        ReportParameters p = period(QDate(2024, 1, 1), QDate(2024, 1, 31));
        p.tipo = lista;
        const auto doc = run("mov-pessoa-produto", p);
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldTipo")), (QStringList{"S", "E"}));
        QCOMPARE(doc->texts(QStringLiteral("varQtdTotal")), QStringList{"6,00"});
        QCOMPARE(doc->texts(QStringLiteral("varSaidas")), QStringList{"-10,00"});
        QCOMPARE(doc->texts(QStringLiteral("varTotalProduto")), QStringList{"14,00"});
        QCOMPARE(doc->texts(QStringLiteral("varTotalGeral")), QStringList{"14,00"});
        // The person caption follows the list chosen in p.tipo.
        QCOMPARE(doc->texts(QStringLiteral("lblPessoa")), QStringList{caption});
    }

    // A month with fractional quantities, half-cent values, a product without a reference, two
    // products of one description and a sale without a party; every figure computed by hand.
    void fractionalLedger_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("sorted"); // where engines put the rows without a party apart
        const QString product = QStringLiteral("mov-produto");
        // With ordering by description, Arruela (A) comes first, then the two Parafuso products:
        // the one without a reference ("") and then P-2.
        QTest::newRow("per product: one group per product") << product << ""
                                                            << "fldReferencia" << QStringList{"A", "", "P-2"} << false;
        QTest::newRow("per product: previous balance") << product << ""
                                                       << "fldSaldoAnt" << QStringList{"0,10", "0,00", "0,00"} << false;
        // A gets 1 in March. The first Parafuso gets 10 + 0.2 = 10.2 and loses 4, giving 6.2. P-2
        // gets 5 and loses 0.1, giving 4.9.
        QTest::newRow("per product: entries") << product << ""
                                              << "varEntradas" << QStringList{"1,00", "10,20", "5,00"} << false;
        QTest::newRow("per product: exits") << product << ""
                                            << "varSaidas" << QStringList{"0,00", "-4,00", "-0,10"} << false;
        QTest::newRow("per product: total") << product << ""
                                            << "varTotal" << QStringList{"1,10", "6,20", "4,90"} << false;
        QTest::newRow("per product: lines")
            << product << ""
            << "fldQtd" << QStringList{"1,00", "10,00", "4,00", "0,20", "5,00", "0,10"} << false;
        QTest::newRow("per product: a line without a party")
            << product << ""
            << "fldNome" << QStringList{"Ana", "Ana", "", "Ana", "Ana", "Ana"} << false;
        const QString byType = QStringLiteral("movimentacao");
        QTest::newRow("entries: lines") << byType << "entrada"
                                        << "fldQtd" << QStringList{"1,00", "10,00", "0,20", "5,00"} << false;
        // 10 × 0.335 = 3.35 and 0.2 × 0.335 = 0.067, shown as "0,07". The total is 2 + 3.35 +
        // 0.067 + 5 = 10.417, shown as "10,42".
        QTest::newRow("entries: values") << byType << "entrada"
                                         << "fldValor" << QStringList{"2,00", "3,35", "0,07", "5,00"} << false;
        QTest::newRow("entries: total quantity") << byType << "entrada"
                                                 << "sumQtdGeral" << QStringList{"16,20"} << false;
        QTest::newRow("entries: total value") << byType << "entrada"
                                              << "sumValorGeral" << QStringList{"10,42"} << false;
        // 4 × 0.5 + 0.1 × 1.0 = 2.10.
        QTest::newRow("exits: total value") << byType << "saida"
                                            << "sumValorGeral" << QStringList{"2,10"} << false;
        const QString person = QStringLiteral("mov-pessoa");
        QTest::newRow("per person: every line")
            << person << ""
            << "fldQtd" << QStringList{"0,10", "0,20", "1,00", "10,00", "4,00", "5,00"} << true;
        // The sale without a party gives −4. Ana gives 16.2 in − 0.1 out = 16.1. Both are compared
        // as sorted strings.
        QTest::newRow("per person: each footer its own") << person << ""
                                                         << "varTotal" << QStringList{"-4,00", "16,10"} << true;
        QTest::newRow("per person: entries") << person << ""
                                             << "varEntradas" << QStringList{"0,00", "16,20"} << true;
        QTest::newRow("per person: value of the entries") << person << ""
                                                          << "varGeralE" << QStringList{"10,42"} << false;
        QTest::newRow("per person: value of the exits") << person << ""
                                                        << "varGeralS" << QStringList{"2,10"} << false;
        const QString personProduct = QStringLiteral("mov-pessoa-produto");
        // Seen from the person, entries count negative. For Ana: A −1, the first Parafuso −10.2,
        // P-2 −5 + 0.1 = −4.9. The sale without a party gives +4.
        QTest::newRow("per person and product: quantities")
            << personProduct << ""
            << "varQtdTotal" << QStringList{"-1,00", "-10,20", "-4,90", "4,00"} << true;
        // For Ana the first Parafuso's value is −(3.35 + 0.067) = −3.417, shown as "−3,42". Ana's
        // total is −2 − 3.417 − 4.9 = −10.317, shown as "−10,32".
        QTest::newRow("per person and product: values")
            << personProduct << ""
            << "varTotalProduto" << QStringList{"-2,00", "-3,42", "-4,90", "2,00"} << true;
        QTest::newRow("per person and product: per person") << personProduct << ""
                                                            << "varTotalGeral" << QStringList{"-10,32", "2,00"} << true;
    }
    void fractionalLedger()
    {
        QFETCH(QString, report);
        QFETCH(QString, tipo);
        QFETCH(QString, item);
        QFETCH(QStringList, expected);
        QFETCH(bool, sorted);
        // Creates a product through the ledger, then overwrites its reference and description. An
        // invalid QVariant writes a NULL reference.
        const auto product = [&](const QVariant &referencia, const QString &descricao) {
            const int id = ledger().addProduto(QStringLiteral("x"));
            dados().Conexao.exec(QStringLiteral("UPDATE Produtos SET Referencia = :R, Descricao = :D WHERE "
                                                "Produto_ID = :P"),
                                 {{"R", referencia}, {"D", descricao}, {"P", id}});
            return id;
        };
        const QDate march(2026, 3, 1);
        // 100,1 in and 100 out before March leave 0,1.
        const int a = product(QStringLiteral("A"), QStringLiteral("Arruela"));
        // Nine and eight days before 1 March fall in February, outside the period, so these two
        // lines only build the previous balance.
        ledger().addLine(a, QStringLiteral("E"), 100.1, 1.0, march.addDays(-9));
        ledger().addLine(a, QStringLiteral("S"), 100, 1.0, march.addDays(-8));
        ledger().addLine(a, QStringLiteral("E"), 1, 2.0, march.addDays(1));
        const int p1 = product(QVariant(), QStringLiteral("Parafuso"));
        const int p2 = product(QStringLiteral("P-2"), QStringLiteral("Parafuso"));
        ledger().addLine(p1, QStringLiteral("E"), 10, 0.335, march.addDays(2));
        ledger().addLine(p2, QStringLiteral("E"), 5, 1.0, march.addDays(3));
        // addLine returns the movement id, which is used to clear the sale's party.
        const int sale = ledger().addLine(p1, QStringLiteral("S"), 4, 0.5, march.addDays(4));
        dados().Conexao.exec(QStringLiteral("UPDATE Movimentacoes SET Pessoa_ID = NULL WHERE Movimentacao_ID = :M"),
                             {{"M", sale}});
        ledger().addLine(p2, QStringLiteral("S"), 0.1, 1.0, march.addDays(5));
        ledger().addLine(p1, QStringLiteral("E"), 0.2, 0.335, march.addDays(6));

        ReportParameters p = period(march, QDate(2026, 3, 31));
        p.ordem = QStringLiteral("descricao");
        p.tipo = tipo;
        const auto doc = run(report.toLatin1().constData(), p);
        QVERIFY(doc);
        // Any warning raised while building the report fails the row and prints the warnings.
        QVERIFY2(doc->warnings().isEmpty(), qPrintable(doc->warnings().join(u'\n')));
        QStringList texts = doc->texts(item);
        // Sorting is by string, not by number: "-10,20" sorts before "-4,90".
        if (sorted)
            texts.sort();
        QCOMPARE(texts, expected);
    }

    // The two person reports leave frame lines out of a spreadsheet, not out of the printout.
    void frameLinesOutOfAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("per person") << "mov-pessoa";
        QTest::newRow("per person and product") << "mov-pessoa-produto";
    }
    void frameLinesOutOfAFile()
    {
        QFETCH(QString, name);
        const int a = ledger().addProduto(QStringLiteral("A"));
        ledger().add(a, QStringLiteral("S 10 2.00"), QDate(2024, 1, 5));
        ReportParameters p = period(QDate(2024, 1, 1), QDate(2024, 1, 31));
        // The printed report must contain at least one Line or Box item; with toFile set, it must
        // contain none.
        QVERIFY(lines(*run(name.toLatin1().constData(), p)) > 0);
        p.toFile = true;
        QCOMPARE(lines(*run(name.toLatin1().constData(), p)), 0);
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because this Q_OBJECT class is declared
// in a .cpp file.
QTEST_MAIN(TstMovementReports)
#include "tst_movement_reports.moc"
