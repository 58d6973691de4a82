#pragma once

#include "app/DatabaseLocation.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>

namespace armavelo {

class Database;

// Where a benchmark keeps its generated ledger, from its command line:
//   --dados PASTA     a SQLite file in PASTA, made there when missing and kept;
//   --servidor URI    a database on a PostgreSQL server ("postgresql://user@host:port/name"), made
//                     through the server's maintenance database when missing, and kept;
// neither: a temporary folder, dropped at exit. The options are taken out of argc/argv.
class BenchDatabase
{
public:
    BenchDatabase(int &argc, char **argv);

    const DatabaseLocation &location() const { return m_location; }
    bool isServer() const { return m_location.isServer(); }
    QString describe() const;

    // Makes the database when it does not exist yet and fills it with `fill` (given it open);
    // false with `error` set on failure.
    bool prepare(const std::function<void(Database &)> &fill, QString *error);

    // The size the benchmark runs at: ARMAVELO_BENCH_LINES (ledger lines) over its full size of
    // 1,000,000 lines; 1 when unset. `count` scaled by it, at least 1.
    static double scale();
    static int scaled(int count);

private:
    QTemporaryDir m_dir;
    DatabaseLocation m_location;
};

// The engine's own read of a statement, for the ratio of the program's read to it: SQLite's C API
// on the same connection (its pragmas, collations and functions), the statement prepared with the
// values bound by name as the dialect stores them, every row stepped through and every column read
// once as its stored type. Returns the number of rows; throws DatabaseError. SQLite only.
qint64 bareSqliteRead(const Database &db, const QString &sql, const QVariantMap &values = {});

} // namespace armavelo
