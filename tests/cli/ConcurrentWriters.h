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

    // Two companies, a person who buys and supplies, and `products` products (R1, R2, ...).
    static void seed(Database &db);

    // Processes started and not yet waited for.
    using Running = std::vector<std::unique_ptr<QProcess>>;

    // Writes `processes` files of `perProcess` movements (random types, products and companies;
    // the same for the same `seed`) into `workFolder`, starts that many processes at once on
    // `location` and waits for every one (at most `timeoutMs`).
    static QList<Result> run(const DatabaseLocation &location, int processes, int perProcess, quint32 seed,
                             const QString &workFolder, int timeoutMs = 600000);
    // The two halves of run(), for a test that works on the database while the processes save.
    static Running start(const DatabaseLocation &location, int processes, int perProcess, quint32 seed,
                         const QString &workFolder);
    static bool anyRunning(const Running &running);
    static QList<Result> finish(Running &running, int timeoutMs = 600000);

    // The arguments that name `location` to armavelo-cli, and an environment whose own
    // configuration names no database (written into `workFolder`).
    static QStringList locationArguments(const DatabaseLocation &location);
    static QProcessEnvironment environment(const QString &workFolder);
};

} // namespace armavelo::test
