#pragma once

#include "SchemaDefinition.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace armavelo {

// Everything that differs between database engines lives behind this interface: the Qt driver,
// how a connection is set up, how the stored layout is declared, how values are stored and how a
// compacted copy is made. Statements elsewhere are portable SQL.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    virtual QString driverName() const = 0;
    // Pragmas, functions and collations the statements rely on. Returns false with `error` set.
    virtual bool configureConnection(QSqlDatabase &db, QString *error) const = 0;
    virtual QStringList createTableStatements(const TableDef &table) const = 0;

    // Converts a value to the form it is stored in (dates, times, booleans, money).
    virtual QVariant toStorage(const QVariant &value) const;

    // Checks the database file and writes a compacted copy of it to `destination`.
    virtual bool compactCopy(QSqlDatabase &db, const QString &destination, QString *error) const = 0;
    virtual bool integrityCheck(QSqlDatabase &db, QString *error) const = 0;

    // The text a window shows for an engine error: the engine's own message, preceded by a
    // Portuguese explanation where the engine's is not enough (another workstation holding the file).
    virtual QString errorText(const QSqlError &error) const { return error.text(); }

    static QString quoteIdentifier(const QString &name);
};

} // namespace armavelo
