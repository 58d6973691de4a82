// Eight workstations (armavelo-cli processes) each saving 200 one-line movements at the same time
// into one database: a shared SQLite file, and a PostgreSQL server (ARMAVELO_TEST_PG, as
// scripts/pg-test-cluster.sh prints it). Reports movements saved per second across all of them,
// process start-up included.

#include "ConcurrentWriters.h"
#include "TestSupport.h"

#include "app/Database.h"

#include <QCoreApplication>

#include <memory>

#include <benchmark/benchmark.h>

using namespace armavelo;

namespace {

constexpr int processes = 8;
constexpr int perProcess = 200;

void eightWorkstations(benchmark::State &state, bool server)
{
    if (server && !test::testServer().isValid()) {
        state.SkipWithError("ARMAVELO_TEST_PG is not set");
        return;
    }
    quint32 seed = 1;
    // Made and dropped outside the timed part.
    std::unique_ptr<test::TempDatabase> temp;
    for (auto _ : state) {
        state.PauseTiming();
        temp.reset();
        temp = std::make_unique<test::TempDatabase>(server ? test::TempDatabase::Engine::Server
                                                           : test::TempDatabase::Engine::File);
        {
            Database db;
            db.open(temp->location());
            test::ConcurrentWriters::seed(db);
        }
        state.ResumeTiming();
        const auto results =
            test::ConcurrentWriters::run(temp->location(), processes, perProcess, seed++, temp->root());
        state.PauseTiming();
        int saved = 0;
        for (const auto &r : results)
            saved += r.numbers.size();
        if (saved != processes * perProcess)
            state.SkipWithError("not every movement was saved");
        state.ResumeTiming();
    }
    state.counters["movimentos/s"] =
        benchmark::Counter(double(processes * perProcess) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(eightWorkstations, arquivo_sqlite, false)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(eightWorkstations, servidor_postgresql, true)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
