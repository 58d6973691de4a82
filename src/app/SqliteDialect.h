#pragma once

#include "SqlDialect.h"

namespace armavelo {

// SQLite through Qt's QSQLITE driver. Text columns are declared COLLATE NOCASE, and each
// connection replaces NOCASE and LIKE with Unicode-aware versions (SQLite's own fold only ASCII
// letters). Other tools opening the file fall back to the built-in NOCASE and still read it.
class SqliteDialect : public SqlDialect
{
public:
    static constexpr const char *collationName = "NOCASE";
    // How long a statement waits for another workstation to release the file.
    static inline int busyTimeoutMs = 5000;

    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    bool configureConnection(QSqlDatabase &db, QString *error) const override;
    QStringList createTableStatements(const TableDef &table) const override;
    bool compactCopy(QSqlDatabase &db, const QString &destination, QString *error) const override;
    bool integrityCheck(QSqlDatabase &db, QString *error) const override;
    QString errorText(const QSqlError &error) const override;

    static QString columnDefinition(const ColumnDef &column, bool soleAutoKey);
};

} // namespace armavelo
