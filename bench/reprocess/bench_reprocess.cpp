// Reprocessing 10,000 products over about 1,000,000 ledger lines (StockReprocessing: one ordered
// read, the arithmetic of every product, 10,000 row writes, one commit) against one bare ordered
// read of the same lines (the same statement stepped through, every value read once). The ratio
// is what the arithmetic, the value conversions and the writes add to the engine's own work.
//
// The history comes from the shared LedgerGenerator: 9,975 products of 80 lines each, plus the
// lines that a quarter of the movements carry for 25 other products (multi-product movements).
// Generating it takes a few minutes; pass --dados PASTA to keep the database there and reuse it.

#include "LedgerGenerator.h"

#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "movements/ProductLedgerReader.h"
#include "movements/StockReprocessing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace armavelo;

namespace {

constexpr int products = 9975;
constexpr int linesPerProduct = 80;

struct Data
{
    QTemporaryDir dir;
    Database db;
};

std::unique_ptr<Data> g_data;

bool openData(const QString &kept)
{
    g_data = std::make_unique<Data>();
    const QString folder = kept.isEmpty() ? g_data->dir.path() + QStringLiteral("/Dados") : kept;
    QString error;
    const bool exists = DatabaseCreator::existsIn(folder);
    if (!exists && !DatabaseCreator::create(folder, QStringLiteral("bench"), QStringLiteral("hash"), &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    if (!g_data->db.open(QDir(folder).filePath(DatabaseCreator::databaseFileName()), &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    if (!exists) {
        QElapsedTimer timer;
        timer.start();
        LedgerGenerator generator(g_data->db);
        generator.generate(QList<int>(products, linesPerProduct));
        std::printf("Generated in %.1f s\n", double(timer.elapsed()) / 1000.0);
    }
    std::printf("%d products, %lld ledger lines\n",
                g_data->db.scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(),
                ProductLedgerReader::contaLinhas(g_data->db));
    return true;
}

void BM_OrderedRead(benchmark::State &state)
{
    const qint64 expected = ProductLedgerReader::contaLinhas(g_data->db);
    for (auto _ : state) {
        QSqlQuery q = g_data->db.exec(ProductLedgerReader::ledgerQuery());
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

void BM_Reprocess(benchmark::State &state)
{
    const qint64 expected = ProductLedgerReader::contaLinhas(g_data->db);
    for (auto _ : state) {
        // Stale values everywhere, as after an import: every product row is written again (the
        // engine skips rewriting a row whose values did not change).
        state.PauseTiming();
        g_data->db.exec(QStringLiteral("UPDATE Produtos SET Preco = -1"));
        state.ResumeTiming();
        StockReprocessing pass(g_data->db);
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
    QString kept;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--dados") == 0) {
            kept = QString::fromLocal8Bit(argv[i + 1]);
            for (int j = i; j + 2 < argc + 1; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    // The repetitions of both measurements are interleaved, so that a change in what else runs on
    // the machine weighs on both alike.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    args.push_back(nullptr);
    argc = int(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !openData(kept))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    g_data.reset();
    return 0;
}
