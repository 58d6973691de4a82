#pragma once

#include "DatabaseError.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

#include <memory>

namespace armavelo {

// The one connection to the database file. Opening sets it up (pragmas, collation, LIKE).
// Statements take their values through named parameters; failures throw DatabaseError
// carrying the engine's message.
class Database
{
public:
    explicit Database(std::shared_ptr<const SqlDialect> dialect = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens `file`; with `create` false, a missing file is an error rather than a new database.
    bool open(const QString &file, QString *error = nullptr, bool create = false);
    void close();
    bool isOpen() const;
    QString fileName() const { return m_file; }
    QString connectionName() const { return m_connectionName; }

    QSqlDatabase connection() const;
    const SqlDialect &dialect() const { return *m_dialect; }

    // A fresh query object on this connection (not yet executed).
    QSqlQuery query() const;
    // Prepares, binds (":Name" → params["Name"]) and executes; throws DatabaseError.
    QSqlQuery exec(const QString &sql, const QVariantMap &params = {}) const;
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantMap &params = {}) const;
    // Binds and executes an already prepared query; throws DatabaseError.
    void execPrepared(QSqlQuery &query, const QVariantMap &params) const;

    // Transactions nest: the outermost one is a real transaction holding the write lock, inner
    // ones are savepoints. begin() returns the level it opened, which commit/rollback take back.
    int begin();
    void commit(int level);
    void rollback(int level);
    int transactionDepth() const { return m_depth; }

    // Creates every table of the current layout (in a new, empty file).
    void createSchema();

private:
    std::shared_ptr<const SqlDialect> m_dialect;
    QString m_connectionName;
    QString m_file;
    int m_depth = 0;
};

} // namespace armavelo
