// Reprocessing 10,000 products over about 1,000,000 ledger lines (StockReprocessing: one ordered
// read, the arithmetic of every product, 10,000 row writes, one commit) against one bare ordered
// read of the same lines (the same statement stepped through, every value read once). The ratio
// is what the arithmetic, the value conversions and the writes add to the engine's own work.
//
// The history comes from the shared LedgerGenerator: 9,975 products of 80 lines each, plus the
// lines that a quarter of the movements carry for 25 other products (multi-product movements).
// The same lines read by ProductLedgerReader (the program's read) and through SQLite's C API alone
// (the engine's read). Generating the ledger takes a minute or two; pass --dados PASTA (or
// --servidor URI, a PostgreSQL database) to keep it there and reuse it; ARMAVELO_BENCH_LINES scales it.

#include "BenchDatabase.h"
#include "LedgerGenerator.h"

#include "app/Database.h"
#include "movements/ProductLedgerReader.h"
#include "movements/StockReprocessing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace armavelo;

namespace {

constexpr int products = 9975;
constexpr int linesPerProduct = 80;

std::unique_ptr<BenchDatabase> g_location;
std::unique_ptr<Database> g_db;

bool openData()
{
    QString error;
    const bool ok = g_location->prepare(
        [](Database &db) {
            LedgerGenerator generator(db);
            generator.generate(QList<int>(BenchDatabase::scaled(products), linesPerProduct));
        },
        &error);
    g_db = std::make_unique<Database>();
    if (!ok || !g_db->open(g_location->location(), &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    std::printf("%d products, %lld ledger lines on %s\n",
                g_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(),
                ProductLedgerReader::contaLinhas(*g_db), qPrintable(g_location->describe()));
    return true;
}

void BM_OrderedRead(benchmark::State &state)
{
    const qint64 expected = ProductLedgerReader::contaLinhas(*g_db);
    for (auto _ : state) {
        QSqlQuery q = g_db->exec(ProductLedgerReader::ledgerQuery(g_db->dialect()));
        const int columns = q.record().count();
        qint64 rows = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        if (rows != expected)
            state.SkipWithError("unexpected number of lines");
    }
    state.SetItemsProcessed(state.iterations() * expected);
}

// The program's read of the same lines: every product with its history, as reprocessing takes them.
void BM_ReaderRead(benchmark::State &state)
{
    const qint64 expected = ProductLedgerReader::contaLinhas(*g_db);
    for (auto _ : state) {
        ProductLedgerReader reader(*g_db);
        ProductLedgerReader::Product product;
        while (reader.next(product))
            benchmark::DoNotOptimize(product.lines.size());
        if (reader.linhasLidas() != expected)
            state.SkipWithError("unexpected number of lines");
    }
    state.SetItemsProcessed(state.iterations() * expected);
}

// The same statement through SQLite's C API alone.
void BM_EngineRead(benchmark::State &state)
{
    if (g_db->dialect().isServer()) {
        state.SkipWithError("SQLite only");
        return;
    }
    const qint64 expected = ProductLedgerReader::contaLinhas(*g_db);
    for (auto _ : state) {
        if (bareSqliteRead(*g_db, ProductLedgerReader::ledgerQuery(g_db->dialect())) != expected)
            state.SkipWithError("unexpected number of lines");
    }
    state.SetItemsProcessed(state.iterations() * expected);
}

void BM_Reprocess(benchmark::State &state)
{
    const qint64 expected = ProductLedgerReader::contaLinhas(*g_db);
    for (auto _ : state) {
        // Stale values everywhere, as after an import: every product row is written again (the
        // engine skips rewriting a row whose values did not change).
        state.PauseTiming();
        g_db->exec(QStringLiteral("UPDATE Produtos SET Preco = -1"));
        state.ResumeTiming();
        StockReprocessing pass(*g_db);
        if (pass.run() != StockReprocessing::State::Finished)
            state.SkipWithError("the pass did not finish");
    }
    state.SetItemsProcessed(state.iterations() * expected);
}

void options(benchmark::internal::Benchmark *b)
{
    // Other work shares the machine: five repetitions, and their medians in the ratio.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_OrderedRead)->Apply(options);
BENCHMARK(BM_ReaderRead)->Apply(options);
BENCHMARK(BM_EngineRead)->Apply(options);
BENCHMARK(BM_Reprocess)->Apply(options);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_real[run.run_name.function_name] = run.GetAdjustedRealTime();
                m_cpu[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio() const
    {
        std::printf("\n");
        print("real", m_real);
        print("CPU", m_cpu);
    }

private:
    static void print(const char *kind, const std::map<std::string, double> &medians)
    {
        const auto read = medians.find("BM_OrderedRead");
        const auto pass = medians.find("BM_Reprocess");
        if (read == medians.end() || pass == medians.end() || read->second <= 0)
            return;
        std::printf("Median %s time: ordered read %.0f ms, reprocessing %.0f ms, ratio %.2f\n", kind, read->second,
                    pass->second, pass->second / read->second);
    }

    std::map<std::string, double> m_real;
    std::map<std::string, double> m_cpu;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_location = std::make_unique<BenchDatabase>(argc, argv);
    // The repetitions of both measurements are interleaved, so that a change in what else runs on
    // the machine weighs on both alike.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    args.push_back(nullptr);
    argc = int(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !openData())
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    g_db.reset();
    g_location.reset();
    return 0;
}
