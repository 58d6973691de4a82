/*
 * Checks the four stock reports by running them straight through ReportRunner on a fixture
 * database and reading the texts of named page items, with no window involved. Each test seeds
 * products through test::LedgerHistory, whose history strings give one movement per
 * semicolon-separated part as a type letter, a quantity and an optional price; E, S, D and O stand
 * for entry, exit, return and quote, as the tests' own comments use them. ReportParameters carry
 * the type, options, period, company, group, product and order, and runReport turns them into an
 * optional ReportDocument that is empty when nothing is listed. Figures come back with a comma for
 * decimals and a dot for thousands.
 */
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Session.h"
#include "reports/CompanyHeader.h"
#include "reports/MovementSummaryReport.h"
#include "reports/PhysicalFinancialReport.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRunner.h"
#include "reports/StockCostReport.h"
#include "reports/StockListReport.h"

#include <QTest>

#include <optional>

using namespace armavelo;
using namespace armavelo::reports;

namespace {

// Base date of the seeded movements; a history added with it spreads its lines over the following
// days, as the day lists in cost_data and summary_data show.
const QDate day1(2024, 3, 1);

// Runs a report as the report window and the command line do; nothing when it has no row.
std::optional<ReportDocument> runReport(const Report &report, Session &dados, const ReportParameters &parameters)
{
    // The company header is read for parameters.empresa, the same company the rows are filtered
    // by, and is passed to the run together with the connection.
    ReportRun run =
        ReportRunner::run(report, dados.Conexao, CompanyHeader::read(dados.Conexao, parameters.empresa), parameters);
    // Warnings don't fail a test; they are only logged so a layout problem shows up in the output.
    if (run.document && !run.document->warnings().isEmpty())
        qWarning() << run.document->warnings();
    // An empty optional when the run found no row.
    return run.document;
}

// Stock list parameters: only type and options are set, everything else stays at its default.
ReportParameters stockList(const QString &tipo, const QStringList &opcoes = {})
{
    ReportParameters p;
    p.tipo = tipo;
    p.opcoes = opcoes;
    return p;
}

// Period-only parameters; a null QDate stands for an unset end.
ReportParameters period(const QDate &inicio, const QDate &fim)
{
    ReportParameters p;
    p.inicio = inicio;
    p.fim = fim;
    return p;
}

// Texts of an item on every page, in order.
QStringList texts(const std::optional<ReportDocument> &document, const QString &item)
{
    // A missing document yields the single text <vazio>, so a comparison fails with a readable
    // value instead of dereferencing an empty optional.
    return document ? document->texts(item) : QStringList{QStringLiteral("<vazio>")};
}

const PageItem *firstItem(const ReportDocument &document, const QString &name)
{
    // Only page 0 is searched, and a document without pages gives null rather than touching a page
    // that isn't there.
    return document.pageCount() > 0 ? document.page(0).find(name) : nullptr;
}

} // namespace

class TstStockReports : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    // Held by pointer so init can build it once the fixture has a database, and cleanup can drop
    // it before the fixture stops, the reverse of the order init uses.
    std::unique_ptr<test::LedgerHistory> m_ledger;
    Session &dados() { return m_f.dados(); }
    Database &db() { return m_f.db(); }
    test::LedgerHistory &ledger() { return *m_ledger; }

    // Creates a product through the ledger with price 99.0 and the given cost, then writes the
    // minimum and the unit directly; a null QVariant minimum stores no minimum, and a null cost
    // stores no cost, which the no-cost rows below rely on.
    int product(const QString &referencia, const QVariant &minimo = QVariant(), const QVariant &custo = 2.5)
    {
        const int id = ledger().addProduto(referencia, 99.0, custo);
        db().exec(QStringLiteral("UPDATE Produtos SET QuantidadeMinima = :Min, Unidade = 'UN' WHERE Produto_ID = :P"),
                  {{"Min", minimo}, {"P", id}});
        return id;
    }
    // Only the column name is spliced into the SQL, and it comes from test literals; the value and
    // the movement key are bound.
    void setMovement(int movement, const char *column, const QVariant &value)
    {
        db().exec(
            QStringLiteral("UPDATE Movimentacoes SET %1 = :V WHERE Movimentacao_ID = :M").arg(QLatin1String(column)),
            {{"V", value}, {"M", movement}});
    }
    void addCompany(int id)
    {
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (:ID, :N)"),
                  {{"ID", id}, {"N", QStringLiteral("Loja %1").arg(id)}});
    }
    void addPerson(int id, const QString &nome)
    {
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (:ID, :N, 1, 1)"),
                  {{"ID", id}, {"N", nome}});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        // Parties are seeded once per test, after the ledger exists and before any product.
        m_ledger = std::make_unique<test::LedgerHistory>(db());
        ledger().seedParties();
    }
    void cleanup()
    {
        m_ledger.reset();
        m_f.stop();
    }

    // Current stock: every product, also without movement; returns add, quotes do not count.
    void currentStock_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("atual");
        // Stock is entries minus exits plus returns: E 10, S 4 gives 6; E 10, D 3 gives 13; a
        // quote of 5 leaves 10; E 2, S 3 goes to -1 and is still printed.
        QTest::newRow("no movement") << ""
                                     << "0,00";
        QTest::newRow("entry and exit") << "E 10 2.00; S 4"
                                        << "6,00";
        QTest::newRow("return raises") << "E 10 2.00; D 3 5.00"
                                       << "13,00";
        QTest::newRow("quote ignored") << "E 10 2.00; O 5 3.00"
                                       << "10,00";
        QTest::newRow("negative") << "E 2 2.00; S 3"
                                  << "-1,00";
        // 1234.5 shows the grouping: 1.234,50.
        QTest::newRow("thousands") << "E 1234.5 1.00"
                                   << "1.234,50";
    }
    void currentStock()
    {
        QFETCH(QString, history);
        QFETCH(QString, atual);
        // The minimum of 10 has no effect on the current-stock type.
        const int id = product(QStringLiteral("7"), 10.0);
        ledger().add(id, history);
        const auto document = runReport(StockListReport(), dados(), stockList(StockListReport::atual));
        QVERIFY(document);
        QCOMPARE(texts(document, QStringLiteral("fldQtd")), QStringList{atual});
        // Neither the minimum nor the quantity to buy is printed.
        for (const char *name : {"capMinimo", "fldMinimo", "capComprar", "varComprar", "boxMinimo"})
            QVERIFY2(texts(document, QLatin1String(name)).isEmpty() && !firstItem(*document, QLatin1String(name)),
                     name);
        // Only the start of the title is fixed by the test.
        QVERIFY(texts(document, QStringLiteral("lblTitulo"))
                    .first()
                    .startsWith(QStringLiteral("Relação de Produtos com Estoque em ")));
    }

    // Hiding the two columns moves the others right; the next run starts again from the base layout.
    void layoutRestoredForEachRun()
    {
        // One product with minimum 10 and no stock, so both types list it.
        product(QStringLiteral("1"), 10.0);
        // One report object serves both runs, which is what shows that the second run does not
        // inherit the first run's layout.
        const StockListReport report;
        const auto current = runReport(report, dados(), stockList(StockListReport::atual));
        const auto below = runReport(report, dados(), stockList(StockListReport::abaixoMinimo));
        QVERIFY(current && below);
        // In the current-stock run the reference column sits 17.01 further right than in the
        // below-minimum run, within 0.01.
        const double shift = firstItem(*current, QStringLiteral("fldReferencia"))->rect.left() -
                             firstItem(*below, QStringLiteral("fldReferencia"))->rect.left();
        QVERIFY2(qAbs(shift - 17.01) < 0.01, qPrintable(QString::number(shift)));
        // Run after the current-stock run, the below-minimum run still prints both captions, so
        // hiding them was not carried over.
        QCOMPARE(texts(below, QStringLiteral("capMinimo")), QStringList{QStringLiteral("Mínimo")});
        QCOMPARE(texts(below, QStringLiteral("capComprar")), QStringList{QStringLiteral("Comprar")});
    }

    // Below the minimum: minimum minus stock as money, printed with two decimals.
    void belowMinimum_data()
    {
        QTest::addColumn<QVariant>("minimo");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QStringList>("comprar"); // empty: not listed
        // Comprar is minimum minus stock: 10 - 4 = 6; with E 2, S 4 the stock is -2, so 10 - (-2)
        // = 12; with minimum 2.5 and stock 3 - 1.25 = 1.75 it is 0.75.
        QTest::newRow("minimum 10, stock 4") << QVariant(10.0) << "E 4 1.00" << QStringList{"6,00"};
        // Stock equal to the minimum or above it is not listed; the fractions row reaches 0.6
        // through the three doubles 0.1, 0.2 and 0.3.
        QTest::newRow("exactly at minimum") << QVariant(10.0) << "E 10 1.00" << QStringList{};
        QTest::newRow("at minimum by fractions")
            << QVariant(0.6) << "E 0.1 1.00; E 0.2 1.00; E 0.3 1.00" << QStringList{};
        QTest::newRow("above") << QVariant(10.0) << "E 12 1.00" << QStringList{};
        QTest::newRow("negative stock") << QVariant(10.0) << "E 2 1.00; S 4" << QStringList{"12,00"};
        QTest::newRow("fractional") << QVariant(2.5) << "E 3 1.00; S 1.25" << QStringList{"0,75"};
        // 1.00499 must print as 1,01, where rounding the double straight to two places would give
        // 1,00.
        QTest::newRow("minimum taken as money") << QVariant(1.00499) << "" << QStringList{"1,01"};
        // A product without a minimum is never listed, even at stock -1.
        QTest::newRow("no minimum") << QVariant() << "S 1" << QStringList{};
    }
    void belowMinimum()
    {
        QFETCH(QVariant, minimo);
        QFETCH(QString, history);
        QFETCH(QStringList, comprar);
        const int id = product(QStringLiteral("7"), minimo);
        ledger().add(id, history);
        product(QStringLiteral("8"), 1.0); // no stock, minimum 1: always listed, one to buy
        const auto document = runReport(StockListReport(), dados(), stockList(StockListReport::abaixoMinimo));
        QVERIFY(document);
        // Product 8's 1,00 always comes after product 7's row, so the expected list is the row's
        // list plus that figure, and the references must match it one to one.
        QCOMPARE(texts(document, QStringLiteral("varComprar")), comprar + QStringList{"1,00"});
        QCOMPARE(texts(document, QStringLiteral("fldReferencia")).size(), comprar.size() + 1);
        // Without the option no last-entry line and no caption of them.
        QVERIFY(texts(document, QStringLiteral("fldNome")).isEmpty());
        QVERIFY(texts(document, QStringLiteral("capUltData")).isEmpty());
    }

    // Without stock: a balance that adds up to zero is zero, whatever the fractions leave behind; a
    // negative balance (after a forced sale) has no stock either.
    void withoutStock_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("listed"); // empty: not listed
        // A listed row prints its balance: 0,00 for a zero balance, and the balance itself when
        // negative, as E 1, S 3 = -2.
        QTest::newRow("no movement") << ""
                                     << "0,00";
        QTest::newRow("all sold") << "E 5 1.00; S 5"
                                  << "0,00";
        // In doubles 0.1 + 0.2 - 0.3 leaves a tiny positive number, yet the row must count as zero
        // and be listed.
        QTest::newRow("fractions") << "E 0.1 1.00; E 0.2 1.00; S 0.3"
                                   << "0,00";
        QTest::newRow("quote only") << "O 5 1.00"
                                    << "0,00";
        QTest::newRow("in stock") << "E 5 1.00" << QString();
        // A real 0.1 in stock must not be swallowed by the same tolerance.
        QTest::newRow("a fraction in stock") << "E 0.1 1.00" << QString();
        QTest::newRow("negative") << "E 1 1.00; S 3"
                                  << "-2,00";
    }
    void withoutStock()
    {
        QFETCH(QString, history);
        QFETCH(QString, listed);
        ledger().add(product(QStringLiteral("7")), history);
        const auto document = runReport(StockListReport(), dados(), stockList(StockListReport::semEstoque));
        // Nothing listed means no document at all; the report's empty message is checked in its
        // place.
        QCOMPARE(bool(document), !listed.isEmpty());
        if (document) {
            QCOMPARE(texts(document, QStringLiteral("fldQtd")), QStringList{listed});
            QVERIFY(texts(document, QStringLiteral("lblTitulo"))
                        .first()
                        .startsWith(QStringLiteral("Relação de Produtos sem Estoque em ")));
        } else {
            QCOMPARE(StockListReport().emptyMessage(),
                     QStringLiteral("Não existem registros para os parâmetros informados!"));
        }
    }

    // Last entry: one line for each movement of the last entry date and of the last return date.
    void lastEntryLines()
    {
        // Three more people and a second company for the lines below; lines with no person set
        // keep the ledger's default one.
        addPerson(2, QStringLiteral("Bia"));
        addPerson(3, QStringLiteral("Caio"));
        addPerson(4, QStringLiteral("Davi"));
        addCompany(2);
        // Minimum 1000 keeps the product below it, and the cost of 2.0 is what Preço shows on
        // every line.
        const int id = product(QStringLiteral("7"), 1000.0, 2.0);
        ledger().addLine(id, QStringLiteral("E"), 10, 1.0, day1);                           // Ana, older entry
        const int e1 = ledger().addLine(id, QStringLiteral("E"), 20, 1.5, day1.addDays(5)); // Ana
        const int e2 = ledger().addLine(id, QStringLiteral("E"), 30, 1.7, day1.addDays(5));
        setMovement(e2, "Pessoa_ID", 2); // Bia
        const int d = ledger().addLine(id, QStringLiteral("D"), 1, 3.0, day1.addDays(3));
        setMovement(d, "Pessoa_ID", 3); // Caio
        ledger().addLine(id, QStringLiteral("S"), 5, 3.0, day1.addDays(8));
        ledger().addLine(id, QStringLiteral("O"), 5, 3.0, day1.addDays(9));
        // Another company's entry on the same date: one of the last entries of all companies.
        const int other = ledger().addLine(id, QStringLiteral("E"), 1, 9.0, day1.addDays(5));
        setMovement(other, "Pessoa_ID", 4); // Davi
        setMovement(other, "Empresa_ID", 2);
        Q_UNUSED(e1);

        // Below-minimum with the last-entry option, the only type where the option counts.
        ReportParameters p = stockList(StockListReport::abaixoMinimo, {StockListReport::ultimaEntrada});
        auto document = runReport(StockListReport(), dados(), p);
        QVERIFY(document);
        QCOMPARE(texts(document, QStringLiteral("fldReferencia")), QStringList{"7"});
        // The last return date, 4 March, gives one line and comes first; the last entry date, 6
        // March, gives three, across both companies.
        QCOMPARE(texts(document, QStringLiteral("fldNome")), (QStringList{"Caio", "Ana", "Bia", "Davi"}));
        QCOMPARE(texts(document, QStringLiteral("fldData")),
                 (QStringList{"04/03/2024", "06/03/2024", "06/03/2024", "06/03/2024"}));
        // "Preço" shows the product's average cost.
        QCOMPARE(texts(document, QStringLiteral("fldPreco")), (QStringList{"2,00", "2,00", "2,00", "2,00"}));
        QCOMPARE(texts(document, QStringLiteral("capUltNome")), QStringList{"Último Fornecedor"});
        // Stock over all companies: 10 + 20 + 30 + 1 entered, 1 returned, 5 sold and the quote
        // ignored, so 57; 1000 - 57 = 943.
        QCOMPARE(texts(document, QStringLiteral("varComprar")), QStringList{"943,00"});

        // For one company, its stock and only its lines of its last dates.
        db().exec(QStringLiteral("UPDATE Movimentacoes SET Empresa_ID = 2 WHERE Movimentacao_ID = :M"), {{"M", e2}});
        // With the 30 moved to company 2, company 1 keeps 10 + 20 + 1 - 5 = 26, and its last entry
        // date, still 6 March, has only the 20 line.
        p.empresa = 1;
        document = runReport(StockListReport(), dados(), p);
        QVERIFY(document);
        QCOMPARE(texts(document, QStringLiteral("fldNome")), (QStringList{"Caio", "Ana"}));
        QCOMPARE(texts(document, QStringLiteral("fldQtd")), QStringList{"26,00"});
    }

    // The check box counts only below the minimum.
    void lastEntryOnlyBelowMinimum()
    {
        // Current type with the option set: still no last-entry lines or captions.
        ledger().add(product(QStringLiteral("7"), 10.0), "E 2 1.00");
        const auto document =
            runReport(StockListReport(), dados(), stockList(StockListReport::atual, {StockListReport::ultimaEntrada}));
        QVERIFY(document);
        QVERIFY(texts(document, QStringLiteral("fldData")).isEmpty());
        QVERIFY(texts(document, QStringLiteral("capUltData")).isEmpty());
    }

    // References as whole numbers when every one is; as text otherwise. Descriptions as text.
    void stockListOrder_data()
    {
        QTest::addColumn<QStringList>("references");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QStringList>("expected");
        // With every reference numeric the order is by value, 9, 10, 100; a single non-numeric
        // reference turns the whole order to text, so 100 comes before 9.
        QTest::newRow("numeric") << QStringList{"10", "9", "100"} << "referencia" << QStringList{"9", "10", "100"};
        QTest::newRow("text fallback") << QStringList{"10", "9", "A1", "100"} << "referencia"
                                       << QStringList{"10", "100", "9", "A1"};
        QTest::newRow("description") << QStringList{"10", "9", "100"} << "descricao" << QStringList{"10", "100", "9"};
        // An empty order behaves like descricao.
        QTest::newRow("default") << QStringList{"10", "9", "100"} << "" << QStringList{"10", "100", "9"};
    }
    void stockListOrder()
    {
        QFETCH(QStringList, references);
        QFETCH(QString, ordem);
        QFETCH(QStringList, expected);
        for (const QString &r : references)
            product(r);
        ReportParameters p = stockList(StockListReport::atual);
        p.ordem = ordem;
        QCOMPARE(texts(runReport(StockListReport(), dados(), p), QStringLiteral("fldReferencia")), expected);
    }

    // A chosen group limits every report to its products and names it under the title.
    void groupFilter()
    {
        // Groups are inserted by key; only the product of group 2 may appear.
        db().exec(QStringLiteral("INSERT INTO Grupos (Grupo_ID, Nome) VALUES (1, 'Ferragens'), (2, 'Tintas')"));
        const int a = product(QStringLiteral("1"), 10.0);
        const int b = product(QStringLiteral("2"), 10.0);
        db().exec(QStringLiteral("UPDATE Produtos SET Grupo_ID = 1 WHERE Produto_ID = :P"), {{"P", a}});
        db().exec(QStringLiteral("UPDATE Produtos SET Grupo_ID = 2 WHERE Produto_ID = :P"), {{"P", b}});
        // The period serves the cost and summary reports and the below-minimum type serves the
        // list; product 2, with minimum 10 and no stock, qualifies for all three.
        ReportParameters p = period(day1, day1.addDays(30));
        p.tipo = StockListReport::abaixoMinimo;
        p.grupo = 2;
        const StockListReport list;
        const StockCostReport cost;
        const MovementSummaryReport summary;
        for (const Report *report : std::initializer_list<const Report *>{&list, &cost, &summary}) {
            const auto document = runReport(*report, dados(), p);
            QVERIFY(document);
            QCOMPARE(texts(document, QStringLiteral("fldReferencia")), QStringList{"2"});
            QCOMPARE(texts(document, QStringLiteral("lblGrupo")), QStringList{"Grupo Tintas"});
        }
        // A group with no product gives no document.
        p.grupo = 3;
        QVERIFY(!runReport(summary, dados(), p));
        // Without a group there is no group line under the title.
        p.grupo = QVariant();
        QVERIFY(texts(runReport(list, dados(), p), QStringLiteral("lblGrupo")).isEmpty());
    }

    // Cost x stock: entries minus exits (returns and quotes left out) times the present average cost;
    // the period only with both dates.
    void cost_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("total");
        // Days: E 10 on 1, D 3 on 2, S 4 on 3, O 5 on 4, E 2 on 5.
        QTest::newRow("no dates") << QDate() << QDate() << "8,00"
                                  << "20,00";
        // A single date is ignored: both one-sided rows take the whole history, 10 - 4 + 2 = 8,
        // times the cost 2.5 = 20.
        QTest::newRow("only the first date") << day1.addDays(3) << QDate() << "8,00"
                                             << "20,00";
        QTest::newRow("only the last date") << QDate() << day1 << "8,00"
                                            << "20,00";
        // Days 2 to 5 take S 4 and E 2 but not the return or the quote: -2, times 2.5 = -5. Day 1
        // alone is the E 10: 25.
        QTest::newRow("period") << day1.addDays(1) << day1.addDays(4) << "-2,00"
                                << "-5,00";
        QTest::newRow("one day") << day1 << day1 << "10,00"
                                 << "25,00";
        QTest::newRow("empty period") << day1.addDays(10) << day1.addDays(20) << "0,00"
                                      << "0,00";
    }
    void cost()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, qtd);
        QFETCH(QString, total);
        // The cost 2.5 differs from every line price, which shows the total uses the product's
        // cost and not the prices on the lines.
        ledger().add(product(QStringLiteral("7"), QVariant(), 2.5), "E 10 2.00; D 3 4.00; S 4; O 5 3.00; E 2 3.00",
                     day1);
        product(QStringLiteral("8"), QVariant(), QVariant()); // no cost: no total
        const auto document = runReport(StockCostReport(), dados(), period(inicio, fim));
        QVERIFY(document);
        QCOMPARE(texts(document, QStringLiteral("fldReferencia")), (QStringList{"7", "8"}));
        // Product 8 prints 0,00 stock but leaves its price and total empty.
        QCOMPARE(texts(document, QStringLiteral("fldQtd")), (QStringList{qtd, "0,00"}));
        QCOMPARE(texts(document, QStringLiteral("fldPreco")), (QStringList{"2,50", ""}));
        QCOMPARE(texts(document, QStringLiteral("fldTotal")), (QStringList{total, ""}));
        QCOMPARE(texts(document, QStringLiteral("lblTotal")), QStringList{"TOTAL:"});
        // The sum equals product 7's total, since product 8 adds nothing.
        QCOMPARE(texts(document, QStringLiteral("sumTotal")), QStringList{total});
        QCOMPARE(texts(document, QStringLiteral("lblTitulo")), QStringList{"Relação de Custo dos Produtos"});
    }

    // "Custo" and "Total" follow the configured number of decimals, thousands grouped.
    void costDecimals_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("custo");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("sum");
        // With 3 places the cost 1.2345 shows 1,235 and the line total 3 × 1.2345 = 3.7035 shows
        // 3,704, while the sum stays at two places, 3,70.
        QTest::newRow("3 places") << 3 << 1.2345 << "1,235"
                                  << "3,704"
                                  << "3,70";
        QTest::newRow("thousands") << 2 << 2850.0 << "2.850,00"
                                   << "8.550,00"
                                   << "8.550,00";
        QTest::newRow("a half") << 2 << 9.5 << "9,50"
                                << "28,50"
                                << "28,50";
    }
    void costDecimals()
    {
        QFETCH(int, decimals);
        QFETCH(double, custo);
        QFETCH(QString, shown);
        QFETCH(QString, total);
        QFETCH(QString, sum);
        // Set before the run, so this run's figures use it.
        db().exec(QStringLiteral("UPDATE Configuracoes SET CasasDecimais = :C"), {{"C", decimals}});
        ledger().add(product(QStringLiteral("7"), QVariant(), custo), "E 3 1.00");
        // Default parameters: no period, hence the whole history of 3 units.
        const auto document = runReport(StockCostReport(), dados(), ReportParameters());
        QCOMPARE(texts(document, QStringLiteral("fldPreco")), QStringList{shown});
        QCOMPARE(texts(document, QStringLiteral("fldTotal")), QStringList{total});
        QCOMPARE(texts(document, QStringLiteral("sumTotal")), QStringList{sum});
    }

    // Summary: the previous balance, the period's entries, returns and exits (both ends inside).
    void summary_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QStringList>("row"); // Anterior, Entradas, Devoluç., Saídas, Total
        // Days: E 10 on 1, E 5 on 2, D 2 on 3, S 3 on 4, O 4 on 5, E 7 on 6.
        QTest::newRow("first and last day inside")
            << day1.addDays(1) << day1.addDays(3) << QStringList{"10,00", "5,00", "2,00", "3,00", "14,00"};
        // Everything lies before the period: 10 + 5 + 2 - 3 + 7 = 21, the quote ignored.
        QTest::newRow("no movement in the period")
            << day1.addDays(10) << day1.addDays(20) << QStringList{"21,00", "0,00", "0,00", "0,00", "21,00"};
        QTest::newRow("before everything")
            << day1.addDays(-10) << day1.addDays(-5) << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"};
        QTest::newRow("one day") << day1 << day1 << QStringList{"0,00", "10,00", "0,00", "0,00", "10,00"};
        // Start after end: the balance before day 4 is 10 + 5 + 2 = 17, nothing falls between, and
        // the title prints the dates in the order given.
        QTest::newRow("backwards") << day1.addDays(3) << day1 << QStringList{"17,00", "0,00", "0,00", "0,00", "17,00"};
    }
    void summary()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QStringList, row);
        ledger().add(product(QStringLiteral("7")), "E 10 2.00; E 5 2.00; D 2 4.00; S 3; O 4 2.00; E 7 2.00", day1);
        product(QStringLiteral("8")); // without any movement: listed with zeros
        const auto document = runReport(MovementSummaryReport(), dados(), period(inicio, fim));
        QVERIFY(document);
        QCOMPARE(texts(document, QStringLiteral("fldReferencia")), (QStringList{"7", "8"}));
        const QStringList fields{"fldSaldoAnterior", "fldEntradas", "fldDevolucoes", "fldSaidas", "fldTotal"};
        // Each column compares product 7's figure and product 8's 0,00.
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(texts(document, fields[i]), (QStringList{row[i], "0,00"}));
        QCOMPARE(texts(document, QStringLiteral("lblTitulo")),
                 QStringList{QStringLiteral("Resumo da Movimentação de Produto no período de %1 até %2")
                                 .arg(inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                      fim.toString(QStringLiteral("dd/MM/yyyy")))});
    }

    // The company applies to the balance before the period and to the period alike.
    void summaryForOneCompany()
    {
        addCompany(2);
        const int id = product(QStringLiteral("7"));
        ledger().add(id, "E 10 2.00; E 5 2.00; S 3", day1);
        // Movement 2 goes to company 2; the company 1 figures below show it is the E 5 of day 2.
        setMovement(2, "Empresa_ID", 2);
        ReportParameters p = period(day1.addDays(1), day1.addDays(2));
        p.empresa = 1;
        auto document = runReport(MovementSummaryReport(), dados(), p);
        // Company 1: 10 before, no entry, 3 out, so 7.
        QCOMPARE(texts(document, QStringLiteral("fldTotal")), QStringList{"7,00"});
        QCOMPARE(texts(document, QStringLiteral("fldEntradas")), QStringList{"0,00"});
        p.empresa = 2;
        document = runReport(MovementSummaryReport(), dados(), p);
        // Company 2 had nothing before, and its E 5 makes 5.
        QCOMPARE(texts(document, QStringLiteral("fldSaldoAnterior")), QStringList{"0,00"});
        QCOMPARE(texts(document, QStringLiteral("fldTotal")), QStringList{"5,00"});
    }

    // Physical and financial: quantities, values at the line price or at the present cost, totals.
    void physicalFinancial()
    {
        const int a = product(QStringLiteral("1"), QVariant(), 2.5);
        // Before the period: entry 6 at 2.00 and exit 2 (at the present cost 2.50), return 1 at 4.00.
        ledger().add(a, "E 6 2.00; S 2; D 1 4.00", day1);
        // Within: entry 10 at 3.00, exit 4; a quote counts for nothing; after it: an exit.
        ledger().add(a, "E 10 3.00; S 4; O 3 9.00", day1.addDays(10));
        ledger().add(a, "S 1", day1.addDays(40));
        const int b = product(QStringLiteral("2"), QVariant(), QVariant());
        // Product b has no cost, only a return of 2 at 1.50, valued 3,00.
        ledger().add(b, "D 2 1.50", day1.addDays(11));
        const auto document = runReport(PhysicalFinancialReport(), dados(), period(day1.addDays(10), day1.addDays(20)));
        QVERIFY(document);
        QCOMPARE(document->orientation(), PageOrientation::Landscape);
        QCOMPARE(texts(document, QStringLiteral("fldReferencia")), (QStringList{"1", "2"}));
        // Product a: 5 before (6 - 2 + 1), then 10 in and 4 out, so 11; the quote and the exit
        // after the period count for nothing. Entries take their line price, 10 × 3.00 = 30, exits
        // the present cost, 4 × 2.50 = 10, so 14 + 30 - 10 = 34. The third figure is the sum with
        // product b.
        const QList<QPair<QString, QStringList>> expected{
            {"EstFisAnt", {"5,00", "0,00", "5,00"}},     {"EntFis", {"10,00", "0,00", "10,00"}},
            {"DevFis", {"0,00", "2,00", "2,00"}},        {"SaiFis", {"4,00", "0,00", "4,00"}},
            {"EstFisAtual", {"11,00", "2,00", "13,00"}}, {"EstFinAnt", {"14,00", "0,00", "14,00"}},
            {"EntFin", {"30,00", "0,00", "30,00"}},      {"DevFin", {"0,00", "3,00", "3,00"}},
            {"SaiFin", {"10,00", "0,00", "10,00"}},      {"EstFinAtual", {"34,00", "3,00", "37,00"}},
        };
        for (const auto &[column, values] : expected) {
            // fld items carry one figure per product, sum items the single total.
            QCOMPARE(texts(document, QStringLiteral("fld") + column), values.mid(0, 2));
            QCOMPARE(texts(document, QStringLiteral("sum") + column), values.mid(2));
        }
        QCOMPARE(texts(document, QStringLiteral("lblTotais")), QStringList{"TOTAIS"});
        QCOMPARE(texts(document, QStringLiteral("lblTitulo")),
                 QStringList{"Relatório de Movimentação Física/Financeira de 11/03/2024 até 21/03/2024"});
        // The page number sits in the footer beside the print date.
        QVERIFY(texts(document, QStringLiteral("sysPagina")).isEmpty());
        QCOMPARE(texts(document, QStringLiteral("sysPaginaRodape")), QStringList{"Página 1 de 1"});
        QCOMPARE(texts(document, QStringLiteral("lblImpresso")), QStringList{"Impresso em:"});

        // One product chosen.
        ReportParameters p = period(day1.addDays(10), day1.addDays(20));
        // Product b alone lists only its own row; a key with no product gives no document, and the
        // report has its own empty message.
        p.produto = b;
        QCOMPARE(texts(runReport(PhysicalFinancialReport(), dados(), p), QStringLiteral("fldReferencia")),
                 QStringList{"2"});
        p.produto = 999;
        QVERIFY(!runReport(PhysicalFinancialReport(), dados(), p));
        QCOMPARE(PhysicalFinancialReport().emptyMessage(),
                 QStringLiteral("Não foram movimentados Produtos no período indicado!"));
    }

    // Fractions and half cents: each figure as the decimals say, rounded once, half away from zero.
    // 162,2 in and 157,29 out at the cost 91,50 leave 4,91 worth 449,265.
    void physicalFinancialFractions()
    {
        const int a = product(QStringLiteral("1"), QVariant(), 91.5);
        // 162.2 - 157.29 = 4.91 is left before the period; entries of 1 at 2.00 and 0.68 at 1.00
        // add 1.68 worth 2.68.
        ledger().add(a, "E 162.2 91.50; S 157.29", day1);
        ledger().add(a, "E 1 2.00; E 0.68 1.00", day1.addDays(10));
        const int b = product(QStringLiteral("2"), QVariant(), 0.335);
        // 3 × 0.335 = 1.005, printed 1,01, and 2.68 + 1.005 = 3.685 gives the sum 3,69.
        ledger().add(b, "E 3 0.335", day1.addDays(10));
        const auto document = runReport(PhysicalFinancialReport(), dados(), period(day1.addDays(10), day1.addDays(20)));
        QVERIFY(document);
        // Rounded once from the exact figures: 449.265 + 2.68 = 451.945 prints 451,95, and adding
        // 1.005 gives 452.95; adding the printed 449,27, 2,68 and 1,01 would give 452,96 instead.
        const QList<QPair<QString, QStringList>> expected{
            {"EstFisAnt", {"4,91", "0,00", "4,91"}},   {"EntFis", {"1,68", "3,00", "4,68"}},
            {"EstFisAtual", {"6,59", "3,00", "9,59"}}, {"EstFinAnt", {"449,27", "0,00", "449,27"}},
            {"EntFin", {"2,68", "1,01", "3,69"}},      {"EstFinAtual", {"451,95", "1,01", "452,95"}},
        };
        for (const auto &[column, values] : expected) {
            QCOMPARE(texts(document, QStringLiteral("fld") + column), values.mid(0, 2));
            QCOMPARE(texts(document, QStringLiteral("sum") + column), values.mid(2));
        }
        // The column captions wrap in their boxes rather than being cut.
        for (const char *name : {"capEstFisAnt", "capEstFisAtual", "capEstFinAnt", "capEstFinAtual"}) {
            const PageItem *caption = firstItem(*document, QLatin1String(name));
            QVERIFY2(caption && caption->wordWrap, name);
        }
        // The summary lists the same quantities.
        const auto summary = runReport(MovementSummaryReport(), dados(), period(day1.addDays(10), day1.addDays(20)));
        // Same quantities as the physical report: 4.91 before and 4.91 + 1.68 = 6.59 at the end,
        // with product b at 0 and 3.
        QCOMPARE(texts(summary, QStringLiteral("fldSaldoAnterior")), (QStringList{"4,91", "0,00"}));
        QCOMPARE(texts(summary, QStringLiteral("fldTotal")), (QStringList{"6,59", "3,00"}));
    }

    // Numeric or text order by reference is decided by the products listed, not by the whole table.
    void stockListOrderOfTheListedRows()
    {
        db().exec(QStringLiteral("INSERT INTO Grupos (Grupo_ID, Nome) VALUES (1, 'Ferragens'), (2, 'Tintas')"));
        // Group 1 holds only numeric references, 007 among them, so it is ordered by value with
        // 007 as 7; the whole table also holds A-1, which turns the list without a group into text
        // order.
        for (const char *r : {"20", "007", "1", "100", "2", "10"}) {
            const int id = product(QLatin1String(r));
            db().exec(QStringLiteral("UPDATE Produtos SET Grupo_ID = 1 WHERE Produto_ID = :P"), {{"P", id}});
        }
        const int other = product(QStringLiteral("A-1"));
        db().exec(QStringLiteral("UPDATE Produtos SET Grupo_ID = 2 WHERE Produto_ID = :P"), {{"P", other}});
        ReportParameters p = stockList(StockListReport::atual);
        p.ordem = QStringLiteral("referencia");
        p.grupo = 1;
        QCOMPARE(texts(runReport(StockListReport(), dados(), p), QStringLiteral("fldReferencia")),
                 (QStringList{"1", "2", "007", "10", "20", "100"}));
        p.grupo = QVariant();
        QCOMPARE(texts(runReport(StockListReport(), dados(), p), QStringLiteral("fldReferencia")),
                 (QStringList{"007", "1", "10", "100", "2", "20", "A-1"}));
    }

    // Every value is bound: a statement carries no date, key or typed text of its own.
    void valuesAreBound()
    {
        // The dates, keys, type and option are chosen so that their literals would show up in the
        // SQL if they were spliced in; each report must also bind a value named Emp.
        ReportParameters p = period(QDate(2024, 5, 6), QDate(2024, 7, 8));
        p.empresa = 42;
        p.grupo = 43;
        p.produto = 44;
        p.tipo = StockListReport::abaixoMinimo;
        p.opcoes = {StockListReport::ultimaEntrada};
        const StockListReport list;
        const StockCostReport cost;
        const MovementSummaryReport summary;
        const PhysicalFinancialReport physical;
        for (const Report *report : std::initializer_list<const Report *>{&list, &cost, &summary, &physical}) {
            // The statement is only built, not run, so its SQL and bound values can be inspected
            // directly.
            const ReportStatement s = report->statement(dados().Conexao, p);
            for (const char *literal : {"2024", "42", "43", "44"})
                QVERIFY2(!s.sql.contains(QLatin1String(literal)), qPrintable(s.sql));
            QVERIFY(s.values.contains(QStringLiteral("Emp")));
        }
    }
};

QTEST_MAIN(TstStockReports)
#include "tst_stock_reports.moc"
