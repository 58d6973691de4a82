// The four stock position reports over a generated ledger of about 1,000,000 lines (5,000
// products, 3 companies, 10 years), for the whole firm. For each report:
//   OriginalSql   the statement as the report's original wording builds it (one joined subquery per
//             type and period, the last-entry lines joined over the whole ledger), stepped through;
//   OurSql    the report's own statement (one pass over the ledger with conditional sums);
//   EngineSql the same statement through SQLite's C API alone (the engine's own time);
//   Layout    its layout over the same rows already in memory;
//   Report    statement and layout together, as the report window and the command line run it;
//   Pdf       the same, and the pages written as a PDF file.
// Target: every Report under 3 s, and Report no slower than 1.5 × (OurSql + Layout).
//
// Generating the ledger takes a minute or two; pass --dados PASTA (or --servidor URI, a PostgreSQL
// database) to keep it there and reuse it; ARMAVELO_BENCH_LINES scales it.

#include "BenchDatabase.h"
#include "LedgerGenerator.h"

#include "app/Database.h"
#include "app/Session.h"
#include "reports/CompanyHeader.h"
#include "reports/MemoryRowSource.h"
#include "reports/MovementSummaryReport.h"
#include "reports/PhysicalFinancialReport.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRunner.h"
#include "reports/StockCostReport.h"
#include "reports/StockListReport.h"

#include <QGuiApplication>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace armavelo;
using namespace armavelo::reports;

namespace {

// Each count goes through BenchDatabase::scaled before it reaches the generator, so the ledger's
// size can change without editing these constants.
constexpr int products = 4975;       // and the generator's 25 products that share movements
constexpr int linesPerProduct = 161; // a quarter of the movements carry one more line: ~1,000,000
constexpr int years = 10;
// One calendar year, used only by the Summary and PhysicalFinancial cases, as both report
// parameters and bound values for the original statements.
const QDate periodStart(2024, 1, 1);
const QDate periodEnd(2024, 12, 31);

// main creates g_location from the command line, and openData creates g_config and g_dados. All
// three live for the whole run.
std::unique_ptr<BenchDatabase> g_location;
std::unique_ptr<QTemporaryDir> g_config;
std::unique_ptr<Session> g_dados;

// Dereferences without a check, so it is valid only after openData has returned true.
Session &dados()
{
    return *g_dados;
}

bool openData()
{
    QString error;
    // prepare receives a callback that fills the given Database. Any failure comes back through
    // error and stops the run.
    const bool ok = g_location->prepare(
        [](Database &db) {
            LedgerGenerator generator(db);
            generator.setYears(years);
            // One list entry per product, each asking for linesPerProduct lines.
            generator.generate(QList<int>(BenchDatabase::scaled(products), linesPerProduct));
            // The generator leaves costs and minimums to the program; give every product both.
            db.exec(QStringLiteral("UPDATE Produtos SET Preco = 2.5 + (Produto_ID % 40), "
                                   "QuantidadeMinima = (Produto_ID % 10) * 40"));
        },
        &error);
    if (!ok) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    // The session's settings file lives inside a temporary directory, which is removed when
    // g_config is destroyed.
    g_config = std::make_unique<QTemporaryDir>();
    g_dados = std::make_unique<Session>(g_config->filePath(QStringLiteral("bench.conf")));
    // The location must be set before abreConexao, which opens the connection that every benchmark
    // reaches through dados().Conexao.
    dados().setLocation(g_location->location());
    if (!dados().abreConexao(&error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    // Prints the product, ledger-line and company counts, the date span and the storage
    // description, so each run shows what it measured.
    std::printf("%d products, %d ledger lines, %d companies, %s to %s, on %s\n",
                dados().Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(),
                dados().Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toInt(),
                dados().Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM Empresa")).toInt(),
                qPrintable(dados().Conexao.scalar(QStringLiteral("SELECT MIN(Data) FROM Movimentacoes")).toString()),
                qPrintable(dados().Conexao.scalar(QStringLiteral("SELECT MAX(Data) FROM Movimentacoes")).toString()),
                qPrintable(g_location->describe()));
    return true;
}

// --- The statements of the original wording, with IIF(ISNULL()) as COALESCE, cInt as CAST and the
// date literals bound. ---

const QString lineWithHeader = QStringLiteral("FROM ItensMovimentacoes I\n"
                                              "LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID\n");

// E sums types E and D per product and S sums type S, giving the balance Qtd. U finds each
// product's last date per type (E or D), and M joins back every ledger line with that date and
// type, bringing its price and person. More than one line on that date and type yields more than
// one row for the product.
QString originalStockList(bool belowMinimum)
{
    QString sql = QStringLiteral(
        "SELECT P.Produto_ID, P.Referencia, P.Descricao, P.QuantidadeMinima, P.Preco, P.Unidade, Grupo_ID, "
        "(COALESCE(E.Qtd, 0) - COALESCE(S.Qtd, 0)) AS Qtd, M.Data, M.Preco AS Valor, PE.Nome\n"
        "FROM\n((((\n(SELECT * FROM Produtos\n) AS P LEFT JOIN\n"
        "(SELECT P.Produto_ID, MAX(M.Data) AS UltData, M.Tipo\n"
        "FROM ( Produtos P\nLEFT JOIN ItensMovimentacoes I ON P.Produto_ID = I.Produto_ID)\n"
        "LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID\n"
        "WHERE (M.Tipo = 'E' OR M.Tipo = 'D')\nGROUP BY P.Produto_ID, Tipo\n"
        ") AS U ON U.Produto_ID = P.Produto_ID)\n"
        "LEFT JOIN (SELECT Data, Tipo, Pessoa_ID, Produto_ID, Preco\nFROM ItensMovimentacoes I\n"
        "LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID) AS M\n"
        "ON M.Produto_ID = U.Produto_ID AND U.UltData = M.Data AND M.Tipo = U.Tipo)\n"
        "LEFT JOIN Pessoas PE ON M.Pessoa_ID = PE.Pessoa_ID)\n"
        "LEFT JOIN (SELECT I.Produto_ID, Sum(I.Quantidade) AS Qtd FROM ( ItensMovimentacoes I\n"
        "LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID)\n"
        "LEFT JOIN Produtos P ON I.Produto_ID = P.Produto_ID\n"
        "WHERE (Tipo = 'E' OR Tipo = 'D')\nGROUP BY I.Produto_ID) AS E ON P.Produto_ID = E.Produto_ID)\n"
        "LEFT JOIN (SELECT I.Produto_ID, Sum(I.Quantidade) AS Qtd FROM ( ItensMovimentacoes I\n"
        "LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID)\n"
        "LEFT JOIN Produtos P ON I.Produto_ID = P.Produto_ID\n"
        "WHERE Tipo = 'S'\nGROUP BY I.Produto_ID) AS S ON P.Produto_ID = S.Produto_ID\n"
        "WHERE P.Produto_ID IS NOT NULL\n");
    // The extra condition is ANDed after WHERE P.Produto_ID IS NOT NULL and repeats the balance
    // expression, since the alias Qtd is not used in WHERE.
    if (belowMinimum)
        sql += QStringLiteral("AND (COALESCE(E.Qtd, 0) - COALESCE(S.Qtd, 0)) < P.QuantidadeMinima\n");
    // Casting the reference to INTEGER sorts 999 before 1000, where text order would not.
    return sql + QStringLiteral("ORDER BY CAST(P.Referencia AS INTEGER)");
}

// Builds one aggregate subquery for E and one for S, each joined to Produtos P.
QString originalCost()
{
    QString sum;
    for (const char *tipo : {"E", "S"}) {
        sum += QStringLiteral("LEFT JOIN (SELECT I.Produto_ID, Sum(I.Quantidade) AS Qtd FROM ( ItensMovimentacoes I\n"
                              "LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID)\n"
                              "LEFT JOIN Produtos P ON P.Produto_ID = I.Produto_ID\n"
                              "WHERE Tipo = '%1' \nGROUP BY I.Produto_ID) AS %1 ON %1.Produto_ID = P.Produto_ID")
                   .arg(QLatin1String(tipo));
        // Only the E join gets the ")" that closes "(Produtos P ", so the result reads FROM
        // (Produtos P LEFT JOIN (…) AS E ON …) LEFT JOIN (…) AS S ON …, with the parentheses
        // balanced.
        sum += QLatin1String(tipo) == QLatin1String("E") ? QStringLiteral(")\n") : QStringLiteral("\n");
    }
    return QStringLiteral("SELECT Referencia, Descricao, Unidade, (COALESCE(E.Qtd, 0) - COALESCE(S.Qtd, 0)) AS Qtd, "
                          "Preco,\n( (COALESCE(E.Qtd, 0) - COALESCE(S.Qtd, 0)) * Preco) AS Total FROM \n"
                          "(Produtos P ") +
           sum + QStringLiteral("ORDER BY Referencia");
}

// The FROM opens four parentheses. The join to ItensMovimentacoes closes one, and each of the
// three loop joins (E, D, S) closes one, leaving the final T join unparenthesised. The direct join
// to ItensMovimentacoes repeats each product once per ledger line; none of its columns are
// selected, so SELECT DISTINCT folds those copies back to one row per product.
QString originalSummary()
{
    QString sql = QStringLiteral(
        "SELECT DISTINCT P.Produto_ID, P.Referencia, P.Descricao, P.Unidade, P.Grupo_ID, "
        "(COALESCE(T.SaldoAnterior, 0)) AS SaldoAnterior, (COALESCE(E.Qtd, 0)) AS Entradas, "
        "(COALESCE(D.Qtd, 0)) AS Devolucoes,\n(COALESCE(S.Qtd, 0)) AS Saidas, (COALESCE(T.SaldoAnterior, 0)) + "
        "(COALESCE(E.Qtd, 0)) + (COALESCE(D.Qtd, 0)) - (COALESCE(S.Qtd, 0)) AS Total\n"
        "FROM\n((((\nProdutos P\nLEFT JOIN ItensMovimentacoes I ON I.Produto_ID = P.Produto_ID)\n");
    for (const char *tipo : {"E", "D", "S"}) {
        // Sums each type only inside the period, between :De and :Ate, which makeCase binds to the
        // first and last days of 2024.
        sql += QStringLiteral("LEFT JOIN (SELECT I.Produto_ID, Sum(I.Quantidade) AS Qtd\n") + lineWithHeader +
               QStringLiteral("WHERE M.Tipo = '%1'\nAND M.Data BETWEEN :De AND :Ate\n"
                              "GROUP BY I.Produto_ID) AS %1 ON P.Produto_ID = %1.Produto_ID)\n")
                   .arg(QLatin1String(tipo));
    }
    // T holds the balance before :De. Entries and returns contribute positive quantities and exits
    // negative ones through UNION ALL, summed per product.
    return sql +
           QStringLiteral("LEFT JOIN (SELECT SUM(COALESCE(Ent, 0)) - Sum(COALESCE(Sai, 0)) AS SaldoAnterior, "
                          "Produto_ID FROM\n(SELECT Empresa_ID, Produto_ID, Quantidade AS Ent, 0 AS Sai, Tipo\n") +
           lineWithHeader +
           QStringLiteral("WHERE ((Tipo = 'E') OR (Tipo = 'D'))\nAND Data < :De\nUNION ALL\n"
                          "SELECT Empresa_ID, Produto_ID, 0 AS Ent, Quantidade AS Sai, Tipo\n") +
           lineWithHeader +
           QStringLiteral("WHERE Tipo = 'S'\nAND Data < :De)\nGROUP BY Produto_ID)\n"
                          "AS T ON P.Produto_ID = T.Produto_ID\nORDER BY P.Referencia");
}

// Builds the physical-financial statement as twelve aggregate subqueries. They cover entries,
// returns and exits, each in quantity and in value, each before :Ini or within :Ini to :Fim. All
// twelve are left-joined to Produtos PR.
QString originalPhysicalFinancial()
{
    // name is the summed column, alias names the subquery, measure is the expression summed,
    // condition is its WHERE clause. withProducts adds the join that exposes Produtos as P; every
    // measure that reads P.Preco has it set.
    struct Sub
    {
        const char *name;
        const char *alias;
        const char *measure;
        bool withProducts;
        const char *condition;
    };
    const QList<Sub> subs{
        {"EntFisAnt", "EFisAnt", "I.Quantidade", false, "WHERE Tipo = 'E' AND Data < :Ini"},
        {"DevFisAnt", "DFisAnt", "I.Quantidade", false, "WHERE Tipo = 'D' AND Data < :Ini"},
        {"SaiFisAnt", "SFisAnt", "I.Quantidade", false, "WHERE Tipo = 'S' AND Data < :Ini"},
        {"EntFisAtual", "EFisAtual", "I.Quantidade", false, "WHERE Tipo = 'E' AND Data BETWEEN :Ini AND :Fim"},
        {"DevFisAtual", "DFisAtual", "I.Quantidade", false, "WHERE Tipo = 'D' AND Data BETWEEN :Ini AND :Fim"},
        {"SaiFisAtual", "SFisAtual", "I.Quantidade", false, "WHERE Tipo = 'S' AND Data BETWEEN :Ini AND :Fim"},
        {"EntFinAnt", "EFinAnt", "I.Quantidade * P.Preco", true, "WHERE Tipo = 'E' AND Data < :Ini"},
        {"DevFinAnt", "DFinAnt", "I.Quantidade * I.Preco", false, "WHERE Tipo = 'D' AND Data < :Ini"},
        {"SaiFinAnt", "SFinAnt", "I.Quantidade * P.Preco", true, "WHERE Tipo = 'S' AND Data < :Ini"},
        {"EntFinAtual", "EFinAtual", "I.Quantidade * I.Preco", false,
         "WHERE Tipo = 'E' AND Data BETWEEN :Ini AND :Fim"},
        {"DevFinAtual", "DFinAtual", "I.Quantidade * I.Preco", true, "WHERE Tipo = 'D' AND Data BETWEEN :Ini AND :Fim"},
        {"SaiFinAtual", "SFinAtual", "I.Quantidade * P.Preco", true, "WHERE Tipo = 'S' AND Data BETWEEN :Ini AND :Fim"},
    };
    // The opening text ends with "LEFT JOIN", so the first subquery must start without its own
    // LEFT JOIN. The eleven "(" open here match the eleven ")" added after every subquery but the
    // last.
    QString sql = QStringLiteral(
        "SELECT X.*, (X.EstFisAnt + X.EntFis + X.DevFis - X.SaiFis) AS EstFisAtual,\n"
        "(X.EstFinAnt + X.EntFin + X.DevFin - X.SaiFin) AS EstFinAtual FROM (\n"
        "SELECT PR.Referencia, PR.Descricao, PR.Unidade,\n"
        "(COALESCE(EFisAnt.EntFisAnt, 0) + COALESCE(DFisAnt.DevFisAnt, 0) - COALESCE(SFisAnt.SaiFisAnt, 0) ) "
        "AS EstFisAnt,\n"
        "COALESCE(EFisAtual.EntFisAtual, 0) AS EntFis, COALESCE(DFisAtual.DevFisAtual, 0) AS DevFis, "
        "COALESCE(SFisAtual.SaiFisAtual, 0) AS SaiFis,\n"
        "(COALESCE(EFinAnt.EntFinAnt, 0) + COALESCE(DFinAnt.DevFinAnt, 0) - COALESCE(SFinAnt.SaiFinAnt, 0)) "
        "AS EstFinAnt,\n"
        "COALESCE(EFinAtual.EntFinAtual, 0) AS EntFin, COALESCE(DFinAtual.DevFinAtual, 0) AS DevFin, "
        "COALESCE(SFinAtual.SaiFinAtual, 0) AS SaiFin\n"
        "FROM ((((((((((( Produtos PR LEFT JOIN\n");
    for (qsizetype i = 0; i < subs.size(); ++i) {
        const Sub &s = subs[i];
        sql += (i == 0 ? QStringLiteral("(SELECT I.Produto_ID, SUM(%1) AS %2\n")
                       : QStringLiteral("LEFT JOIN (SELECT I.Produto_ID, SUM(%1) AS %2\n"))
                   .arg(QLatin1String(s.measure), QLatin1String(s.name));
        sql += s.withProducts ? QStringLiteral("FROM ( ItensMovimentacoes I\n"
                                               "LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID)\n"
                                               "LEFT JOIN Produtos P ON P.Produto_ID = I.Produto_ID\n")
                              : lineWithHeader;
        sql += QLatin1String(s.condition) + QLatin1Char('\n');
        sql += QStringLiteral("GROUP BY I.Produto_ID) %1 ON PR.Produto_ID = %1.Produto_ID").arg(QLatin1String(s.alias));
        // With twelve subqueries, i = 0 to 10 close a parenthesis and i = 11 closes none.
        sql += i + 1 < subs.size() ? QStringLiteral(")\n") : QStringLiteral("\n");
    }
    return sql + QStringLiteral(") X ORDER BY Descricao");
}

// --- The reports, as run for the whole firm. ---

enum class Kind { StockCurrent, StockBelowMinimum, Cost, Summary, PhysicalFinancial };

// Holds one report to benchmark. report owns the report object, and parameters are what the
// report's own statement and layout receive. originalSql and originalValues are the original
// statement and its named bindings, left empty for the stock list and cost cases, whose statements
// have no placeholders.
struct Case
{
    std::unique_ptr<Report> report;
    ReportParameters parameters;
    QString originalSql;
    QVariantMap originalValues;
};

// Builds a fresh Case for a kind, pairing the report's own parameters with the original statement
// for the same output.
Case makeCase(Kind kind)
{
    Case c;
    switch (kind) {
    case Kind::StockCurrent:
        c.report = std::make_unique<StockListReport>();
        c.parameters.tipo = StockListReport::atual;
        c.originalSql = originalStockList(false);
        break;
    case Kind::StockBelowMinimum:
        c.report = std::make_unique<StockListReport>();
        c.parameters.tipo = StockListReport::abaixoMinimo;
        // Besides the below-minimum type, this case turns on the last-entry option, matching the
        // benchmark name estoque_abaixo_minimo_ultima_entrada.
        c.parameters.opcoes = {StockListReport::ultimaEntrada};
        c.originalSql = originalStockList(true);
        break;
    case Kind::Cost:
        c.report = std::make_unique<StockCostReport>();
        c.originalSql = originalCost();
        break;
    case Kind::Summary:
        c.report = std::make_unique<MovementSummaryReport>();
        c.parameters.inicio = periodStart;
        c.parameters.fim = periodEnd;
        c.originalSql = originalSummary();
        c.originalValues = {{QStringLiteral("De"), periodStart}, {QStringLiteral("Ate"), periodEnd}};
        break;
    case Kind::PhysicalFinancial:
        c.report = std::make_unique<PhysicalFinancialReport>();
        c.parameters.inicio = periodStart;
        c.parameters.fim = periodEnd;
        c.originalSql = originalPhysicalFinancial();
        c.originalValues = {{QStringLiteral("Ini"), periodStart}, {QStringLiteral("Fim"), periodEnd}};
        break;
    }
    return c;
}

// Steps through every row reading every value, as the report engine does.
qint64 stepThrough(QSqlQuery &query)
{
    // The column count is read once. Every value of every row is then fetched and kept alive
    // through DoNotOptimize, so the cost of the driver's value conversions is included.
    const int columns = query.record().count();
    qint64 rows = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(query.value(i));
        ++rows;
    }
    return rows;
}

void BM_OriginalSql(benchmark::State &state, Kind kind)
{
    // The case is built outside the loop, so only executing and stepping through the statement is
    // timed.
    const Case c = makeCase(kind);
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery query = dados().Conexao.exec(c.originalSql, c.originalValues);
        rows = stepThrough(query);
    }
    // Row count of the last iteration, to compare against OurSql for the same kind.
    state.counters["rows"] = double(rows);
}

void BM_OurSql(benchmark::State &state, Kind kind)
{
    const Case c = makeCase(kind);
    qint64 rows = 0;
    for (auto _ : state) {
        // Inside the loop, so building the statement is timed along with running it.
        const ReportStatement statement = c.report->statement(dados().Conexao, c.parameters);
        QSqlQuery query = dados().Conexao.exec(statement.sql, statement.values);
        rows = stepThrough(query);
    }
    state.counters["rows"] = double(rows);
}

// The report's own statement through SQLite's C API alone: the engine's share of OurSql.
void BM_EngineSql(benchmark::State &state, Kind kind)
{
    // On a server database this benchmark reports an error and returns before entering the timed
    // loop.
    if (dados().Conexao.dialect().isServer()) {
        state.SkipWithError("SQLite only");
        return;
    }
    const Case c = makeCase(kind);
    qint64 rows = 0;
    for (auto _ : state) {
        const ReportStatement statement = c.report->statement(dados().Conexao, c.parameters);
        rows = bareSqliteRead(dados().Conexao, statement.sql, statement.values);
    }
    state.counters["rows"] = double(rows);
}

void BM_Layout(benchmark::State &state, Kind kind)
{
    const Case c = makeCase(kind);
    // The statement runs and its rows are copied into memory before timing begins. Field names
    // come from the query record, so the layout sees the same columns it would get from the
    // database.
    const ReportStatement statement = c.report->statement(dados().Conexao, c.parameters);
    QSqlQuery query = dados().Conexao.exec(statement.sql, statement.values);
    QStringList fields;
    for (int i = 0; i < query.record().count(); ++i)
        fields << query.record().fieldName(i);
    MemoryRowSource rows(fields);
    while (query.next()) {
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i)
            values << query.value(i);
        rows.addRow(values);
    }
    int pages = 0;
    for (auto _ : state) {
        // A new definition is built each iteration, so defineLayout's cost is timed with run.
        // rewind() lets each run start again from the first row.
        ReportDefinition definition;
        c.report->defineLayout(definition, dados().Conexao, c.parameters);
        rows.rewind();
        pages = definition.run(rows).pageCount();
    }
    state.counters["pages"] = pages;
}

// As the report window and the command line run it.
ReportDocument runReport(const Case &c)
{
    // The company header is read from the database on every call, so its cost is part of each
    // Report and Pdf iteration.
    return *ReportRunner::run(*c.report, dados().Conexao, CompanyHeader::read(dados().Conexao), c.parameters).document;
}

void BM_Report(benchmark::State &state, Kind kind)
{
    const Case c = makeCase(kind);
    int pages = 0;
    for (auto _ : state)
        pages = runReport(c).pageCount();
    state.counters["pages"] = pages;
}

void BM_Pdf(benchmark::State &state, Kind kind)
{
    const Case c = makeCase(kind);
    QTemporaryDir dir;
    // Every iteration writes to the same path, overwriting the previous file.
    const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(runReport(c).writePdf(path));
}

// Registers the six measurements for one kind under a shared name suffix. UseRealTime reports
// wall-clock time rather than the main thread's CPU time.
#define STOCK_BENCHMARKS(name, kind)                                                                                   \
    BENCHMARK_CAPTURE(BM_OriginalSql, name, kind)->Unit(benchmark::kMillisecond)->UseRealTime();                       \
    BENCHMARK_CAPTURE(BM_OurSql, name, kind)->Unit(benchmark::kMillisecond)->UseRealTime();                            \
    BENCHMARK_CAPTURE(BM_EngineSql, name, kind)->Unit(benchmark::kMillisecond)->UseRealTime();                         \
    BENCHMARK_CAPTURE(BM_Layout, name, kind)->Unit(benchmark::kMillisecond)->UseRealTime();                            \
    BENCHMARK_CAPTURE(BM_Report, name, kind)->Unit(benchmark::kMillisecond)->UseRealTime();                            \
    BENCHMARK_CAPTURE(BM_Pdf, name, kind)->Unit(benchmark::kMillisecond)->UseRealTime()

STOCK_BENCHMARKS(estoque_atual, Kind::StockCurrent);
STOCK_BENCHMARKS(estoque_abaixo_minimo_ultima_entrada, Kind::StockBelowMinimum);
STOCK_BENCHMARKS(custo, Kind::Cost);
STOCK_BENCHMARKS(resumo, Kind::Summary);
STOCK_BENCHMARKS(fisico_financeiro, Kind::PhysicalFinancial);

} // namespace

int main(int argc, char **argv)
{
    // Painting text needs fonts, hence a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Constructed before benchmark::Initialize, so it is given the full argument list.
    g_location = std::make_unique<BenchDatabase>(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Leftover arguments or failure to prepare the data end the run with status 1 before any
    // benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !openData())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The session is released before the database location, in reverse order of creation. g_config
    // is left to static destruction.
    g_dados.reset();
    g_location.reset();
    return 0;
}
