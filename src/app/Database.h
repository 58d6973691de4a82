#pragma once

#include "DatabaseError.h"
#include "DatabaseLocation.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

#include <memory>

namespace armavelo {

// The one connection to the database (a file or a server). Opening sets it up (pragmas,
// collation, LIKE) and takes the location's dialect. Statements take their values through named
// parameters; failures throw DatabaseError carrying the engine's message.
class Database
{
public:
    explicit Database(std::shared_ptr<const SqlDialect> dialect = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens `file`; with `create` false, a missing file is an error rather than a new database.
    bool open(const QString &file, QString *error = nullptr, bool create = false);
    // Opens the database at `location` with its engine's dialect; `create` as above for a folder.
    bool open(const DatabaseLocation &location, QString *error = nullptr, bool create = false);
    void close();
    bool isOpen() const;
    QString fileName() const { return m_file; }
    const DatabaseLocation &location() const { return m_location; }
    QString connectionName() const { return m_connectionName; }

    QSqlDatabase connection() const;
    const SqlDialect &dialect() const { return *m_dialect; }

    // A fresh query object on this connection (not yet executed).
    QSqlQuery query() const;
    // Prepares, binds (":Name" → params["Name"]) and executes; throws DatabaseError.
    QSqlQuery exec(const QString &sql, const QVariantMap &params = {}) const;
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantMap &params = {}) const;
    // The rows of a long read, forward only, read straight from the engine where the dialect can
    // (RowStream). The connection may write meanwhile, but not to the tables being read; a server
    // reads a statement without values through a cursor, and holds the whole result of one with
    // values as exec() does. Throws DatabaseError.
    RowStream stream(const QString &sql, const QVariantMap &params = {}) const;
    // Binds and executes an already prepared query; throws DatabaseError.
    void execPrepared(QSqlQuery &query, const QVariantMap &params) const;
    // A statement prepared once for many execPrepared runs (one per row of a batch); throws
    // DatabaseError.
    QSqlQuery prepare(const QString &sql) const;
    // Runs an INSERT and returns the new row's `keyColumn` (its automatic key).
    QVariant insertReturningKey(const QString &sql, const QVariantMap &params, const QString &keyColumn) const;

    // Inside a transaction: keeps other writers from drawing a key of `table` until it ends.
    void lockForNumbering(const QString &table) const;
    // Inside a transaction: locks the rows of `table` whose `keyColumn` is in `keys`, lowest key
    // first, until it ends (nothing where the write lock holds the whole database).
    void lockRows(const QString &table, const QString &keyColumn, QList<int> keys) const;

    // Runs `work` (which opens its own Transaction) and runs it again, a bounded number of times,
    // when it failed because another workstation held a lock or wrote the same rows at once; then
    // the failure is reported. Inside another transaction it runs once: the outermost one retries.
    template <class Work> auto retrying(Work &&work) -> decltype(work())
    {
        const bool outermost = m_depth == 0;
        for (int attempt = 1;; ++attempt) {
            try {
                return work();
            } catch (const DatabaseError &e) {
                if (!outermost || !e.transient() || attempt >= maxAttempts)
                    throw;
                waitBeforeRetry(attempt);
            }
        }
    }
    static inline int maxAttempts = 8;
    // The pause before attempt `attempt + 1`: growing, randomised, so workstations that collided do
    // not collide again in step.
    static int retryPauseMs(int attempt);

    // Transactions nest: the outermost one is a real transaction holding the write lock, inner
    // ones are savepoints. begin() returns the level it opened, which commit/rollback take back.
    int begin();
    void commit(int level);
    void rollback(int level);
    int transactionDepth() const { return m_depth; }

    // Creates every table of the current layout (in a new, empty file).
    void createSchema();

private:
    static void waitBeforeRetry(int attempt);
    bool openConnection(const DatabaseLocation &location, QString *error);

    std::shared_ptr<const SqlDialect> m_dialect;
    DatabaseLocation m_location;
    QString m_connectionName;
    QString m_file;
    int m_depth = 0;
};

} // namespace armavelo
