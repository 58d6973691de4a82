#pragma once

#include "SqlDialect.h"

namespace armavelo {

// PostgreSQL through Qt's QPSQL driver. The layout has the same columns, widths, checks, keys and
// cascades as in SQLite: dates and times are text in the same form, Yes/No columns 0 or 1, so a
// row reads the same from either engine and a backup copies between them unchanged.
//
// Text compares as in the SQLite store: letter case ignored (also of accented letters), accents
// significant. Text columns carry a nondeterministic ICU collation (`textCollation`, locale
// "und-u-ks-level2"), so "=", unique keys and ORDER BY ignore case. PostgreSQL does not match LIKE
// under such a collation, so the layout adds a LIKE operator of its own (on text, in the public
// schema, found before pg_catalog's through the connection's search_path) that lower-cases both
// sides with ICU and matches without an escape character, as SQLite's LIKE does.
//
// Writers lock what they depend on: the table whose next key they draw (LOCK TABLE ... SHARE ROW
// EXCLUSIVE, so readers go on) and then the product rows they recompute (SELECT ... FOR UPDATE in
// key order), so two workstations serialise instead of deadlocking or computing a stale average.
class PostgresDialect : public SqlDialect
{
public:
    static constexpr const char *textCollation = "armavelo_texto";
    // How long a statement waits for a lock before the write is retried or reported.
    static inline int lockTimeoutMs = 20000;

    QString driverName() const override { return QStringLiteral("QPSQL"); }
    bool configureConnection(QSqlDatabase &db, QString *error) const override;
    QStringList schemaPreamble() const override;
    QStringList createTableStatements(const TableDef &table) const override;
    QString identifier(const QString &name) const override;
    bool upgradeStorage(QSqlDatabase &, QString *) const override { return true; }
    bool markStorageCurrent(QSqlDatabase &, QString *) const override { return true; }
    QString textOrder(const QString &expression) const override;
    QString textEquals(const QString &left, const QString &right) const override;
    QString beginSnapshotTransaction() const override
    {
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    QString lockForNumbering(const QString &table) const override;
    QString lockRows(const QString &select) const override;
    bool isTransient(const QSqlError &error) const override;
    // QPSQL streams a forward-only query in libpq's single-row mode, which holds the connection
    // until the last row is read: another statement meanwhile would discard the rest.
    bool streamsWhileWriting() const override { return false; }
    // A statement without values reads through a server-side cursor, a batch at a time; one with
    // values through the driver's query, whole (a cursor's declaration takes no bound values).
    std::unique_ptr<RowSource> openRows(const QSqlDatabase &db, const QString &sql,
                                        const QVariantMap &values) const override;
    int rowsPerInsert() const override { return 100; }
    bool isServer() const override { return true; }
    bool compactInPlace(QSqlDatabase &db, QString *error) const override;
    bool compactCopy(QSqlDatabase &db, const QString &destination, QString *error) const override;
    bool integrityCheck(QSqlDatabase &db, QString *error) const override;
    QString errorText(const QSqlError &error) const override;
    // The Portuguese text for a PostgreSQL SQLSTATE, with the engine's text on a line below.
    static QString describeError(const QString &sqlState, const QString &engineText);
};

} // namespace armavelo
