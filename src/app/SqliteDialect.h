#pragma once

#include "SqlDialect.h"

namespace armavelo {

// SQLite through Qt's QSQLITE driver. Text columns are declared with SQLite's built-in NOCASE, so
// the file's indexes are ordered the same for this program and for any other tool (the sqlite3
// shell, backup scripts, database browsers). The Unicode-aware order that lists show is a separate
// collation (`unicodeCollation`) named in ORDER BY through textOrder(); LIKE is replaced by a
// Unicode-aware function, which nothing stored depends on.
class SqliteDialect : public SqlDialect
{
public:
    static constexpr const char *unicodeCollation = "UNICODE_NOCASE";
    // PRAGMA user_version of a file stored the way this build stores it. Files of earlier builds
    // (0) had their NOCASE indexes ordered by a replaced collation and looser code columns.
    static constexpr int storageRevision = 1;
    // How long a statement waits for another workstation to release the file.
    static inline int busyTimeoutMs = 5000;

    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    bool configureConnection(QSqlDatabase &db, QString *error) const override;
    QStringList createTableStatements(const TableDef &table) const override;
    bool upgradeStorage(QSqlDatabase &db, QString *error) const override;
    bool markStorageCurrent(QSqlDatabase &db, QString *error) const override;
    QString columnDeclaration(const ColumnDef &column) const override { return columnDefinition(column, false); }
    // SQLite adds a plain column in place; every other change rebuilds the table from its stored
    // declaration with that one part changed, copies the rows and recreates its indexes.
    QStringList alterTable(QSqlDatabase &db, const TableChange &change) const override;
    QString textOrder(const QString &expression) const override;
    QString textEquals(const QString &left, const QString &right) const override;
    QString beginWriteTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // integrity_check, then VACUUM, REINDEX and ANALYZE on the live connection.
    bool compactInPlace(QSqlDatabase &db, QString *error) const override;
    bool compactCopy(QSqlDatabase &db, const QString &destination, QString *error) const override;
    bool integrityCheck(QSqlDatabase &db, QString *error) const override;
    QString errorText(const QSqlError &error) const override;
    bool isTransient(const QSqlError &error) const override;
    QString wholeTableOrder(const QString &expression) const override { return QLatin1Char('+') + expression; }
    std::unique_ptr<RowSource> openRows(const QSqlDatabase &db, const QString &sql,
                                        const QVariantMap &values) const override;
    // The Portuguese text for an SQLite result code (the file locked by another workstation, read
    // only, full disk, not a database, damaged, cannot be opened), with the engine's own text on a
    // line of its own below; codes without a text of ours give the engine's text alone.
    static QString describeError(int resultCode, const QString &engineText);

    static QString columnDefinition(const ColumnDef &column, bool soleAutoKey);
};

} // namespace armavelo
