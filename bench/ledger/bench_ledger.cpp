// RecalculaSaldo against the bare ledger query on the same generated data, for one product with
// 1,000, 10,000 and 100,000 lines; the query through the program's data layer against the same
// statement through SQLite's C API alone (the engine's own time). The ratio shows what the arithmetic, the value
// conversions and the write of the product row add to the engine's own work.

#include "BenchDatabase.h"
#include "LedgerGenerator.h"

#include "app/Database.h"
#include "movements/StockLedger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace armavelo;

namespace {

const QList<int> sizes{1000, 10000, 100000};

struct Data
{
    QTemporaryDir dir;
    Database db;
    QMap<int, int> productOfSize;
};

std::unique_ptr<Data> g_data;

bool createData()
{
    g_data = std::make_unique<Data>();
    const QString folder = g_data->dir.path() + QStringLiteral("/Dados");
    QString error;
    if (!LedgerGenerator::createDatabase(folder, g_data->db, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    LedgerGenerator generator(g_data->db);
    const QList<int> ids = generator.generate(sizes);
    for (qsizetype i = 0; i < sizes.size(); ++i)
        g_data->productOfSize[sizes[i]] = ids[i];
    std::printf("Generated %d lines in %d movements in %.1f s\n",
                g_data->db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toInt(),
                g_data->db.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toInt(),
                double(timer.elapsed()) / 1000.0);
    return true;
}

int productFor(const benchmark::State &state)
{
    return g_data->productOfSize.value(int(state.range(0)));
}

void BM_RecalculaSaldo(benchmark::State &state)
{
    StockLedger ledger(g_data->db);
    const int produto = productFor(state);
    for (auto _ : state)
        ledger.RecalculaSaldo(produto);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Runs the statement and steps through every row, reading each value once.
void stepThrough(benchmark::State &state, const QString &sql)
{
    const int produto = productFor(state);
    for (auto _ : state) {
        QSqlQuery q = g_data->db.exec(sql, {{QStringLiteral("Prod"), produto}});
        const int columns = q.record().count();
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        if (rows != state.range(0))
            state.SkipWithError("unexpected number of lines");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LedgerQuery(benchmark::State &state)
{
    stepThrough(state, StockLedger::ledgerQuery());
}

// The same statement as StockLedger reads it: Database::stream, each value read once as it is used.
void BM_LedgerStream(benchmark::State &state)
{
    const int produto = productFor(state);
    for (auto _ : state) {
        RowStream rows = g_data->db.stream(StockLedger::ledgerQuery(), {{QStringLiteral("Prod"), produto}});
        int count = 0;
        while (rows.next()) {
            benchmark::DoNotOptimize(rows.toDouble(0));
            benchmark::DoNotOptimize(rows.value(1));
            benchmark::DoNotOptimize(rows.toString(2));
            ++count;
        }
        if (count != state.range(0))
            state.SkipWithError("unexpected number of lines");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same statement through SQLite's C API alone: the engine's own time.
void BM_EngineQuery(benchmark::State &state)
{
    const int produto = productFor(state);
    for (auto _ : state) {
        if (bareSqliteRead(g_data->db, StockLedger::ledgerQuery(), {{QStringLiteral("Prod"), produto}}) !=
            state.range(0))
            state.SkipWithError("unexpected number of lines");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The history read with every line column and a left join, ordered by date and time only.
void BM_LedgerQueryAllColumns(benchmark::State &state)
{
    stepThrough(state, QStringLiteral("SELECT IM.*, M.Tipo FROM ItensMovimentacoes IM\n"
                                      "LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                      "WHERE Produto_ID = :Prod\n"
                                      "ORDER BY Data, Hora"));
}

void sizesOf(benchmark::internal::Benchmark *b)
{
    for (int n : sizes)
        b->Arg(n);
    // Other work shares the machine: three repetitions, and their medians in the ratio table.
    b->ArgName("lines")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_LedgerQuery)->Apply(sizesOf);
BENCHMARK(BM_LedgerStream)->Apply(sizesOf);
BENCHMARK(BM_EngineQuery)->Apply(sizesOf);
BENCHMARK(BM_RecalculaSaldo)->Apply(sizesOf);
BENCHMARK(BM_LedgerQueryAllColumns)->Apply(sizesOf);

// The console output, plus the times kept to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string key = run.run_name.function_name + '/' + run.run_name.args;
            if (run.run_type == Run::RT_Iteration)
                m_times[key].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                m_medians[key] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const
    {
        std::printf("\nReal time per call (median of the repetitions); ratios over the engine's read:\n"
                    "%8s %12s %12s %7s %12s %7s %16s %7s\n",
                    "lines", "engine (ms)", "query (ms)", "ratio", "stream (ms)", "ratio", "Recalcula (ms)", "ratio");
        for (int n : sizes) {
            const std::string suffix = "/lines:" + std::to_string(n);
            const double engine = median("BM_EngineQuery" + suffix);
            const double query = median("BM_LedgerQuery" + suffix);
            const double stream = median("BM_LedgerStream" + suffix);
            const double recalc = median("BM_RecalculaSaldo" + suffix);
            if (engine > 0 && query > 0 && stream > 0 && recalc > 0)
                std::printf("%8d %12.3f %12.3f %7.2f %12.3f %7.2f %16.3f %7.2f\n", n, engine, query, query / engine,
                            stream, stream / engine, recalc, recalc / engine);
        }
    }

private:
    // The median of the repetitions, which a busy machine disturbs least.
    double median(const std::string &name) const
    {
        if (const auto reported = m_medians.find(name); reported != m_medians.end())
            return reported->second;
        const auto found = m_times.find(name);
        if (found == m_times.end())
            return 0;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !createData())
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    g_data.reset();
    return 0;
}
