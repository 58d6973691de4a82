#pragma once

#include "app/DatabaseLocation.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QProcess;

namespace armavelo {
class Database;
}

namespace armavelo::test {

// Several workstations saving movements at once, each an armavelo-cli process saving its batch
// with "movimento lancar --arquivo" on the same database: for the concurrency test and benchmark.
class ConcurrentWriters
{
public:
    static constexpr int products = 20;

    // What one process said: the numbers it printed, the refusals it wrote, its exit code.
    struct Result
    {
        int code = -1;
        QStringList numbers;
        QStringList refusals;
        QString otherOutput;
    };

    // How the batches are written and what runs beside them.
    struct Options
    {
        // Exits may take a product below zero; without it a shortage is refused.
        bool permitirNegativo = true;
        // Exits carry one of this many requisition numbers (0: none), so some repeat one.
        int requisicoes = 0;
        // How many "reprocessar" runs follow one another beside the writers.
        int reprocessamentos = 0;
    };

    // Two companies, a person who buys and supplies, and `products` products (R1, R2, ...).
    static void seed(Database &db);

    // Processes started and not yet waited for.
    using Running = std::vector<std::unique_ptr<QProcess>>;

    // Writes `processes` files of `perProcess` movements (random types, products and companies;
    // the same for the same `seed`) into `workFolder`, starts that many processes at once on
    // `location` and waits for every one (at most `timeoutMs`). The reprocessing runs, when asked
    // for, are the last result (their numbers: none; their refusals: their error lines).
    static QList<Result> run(const DatabaseLocation &location, int processes, int perProcess, quint32 seed,
                             const QString &workFolder, const Options &options, int timeoutMs = 600000);
    static QList<Result> run(const DatabaseLocation &location, int processes, int perProcess, quint32 seed,
                             const QString &workFolder)
    {
        return run(location, processes, perProcess, seed, workFolder, Options{});
    }
    // The two halves of run() without reprocessing, for a test that works on the database while the
    // processes save.
    static Running start(const DatabaseLocation &location, int processes, int perProcess, quint32 seed,
                         const QString &workFolder, const Options &options);
    static Running start(const DatabaseLocation &location, int processes, int perProcess, quint32 seed,
                         const QString &workFolder)
    {
        return start(location, processes, perProcess, seed, workFolder, Options{});
    }
    static bool anyRunning(const Running &running);
    static QList<Result> finish(Running &running, int timeoutMs = 600000);

    // The arguments that name `location` to armavelo-cli, and an environment whose own
    // configuration names no database (written into `workFolder`).
    static QStringList locationArguments(const DatabaseLocation &location);
    static QProcessEnvironment environment(const QString &workFolder);
};

} // namespace armavelo::test
