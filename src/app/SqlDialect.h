#pragma once

#include "RowStream.h"
#include "SchemaDefinition.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace armavelo {

// A change to a stored table, made by the schema upgrade on files of older releases.
struct TableChange
{
    enum class Kind { AddColumn, AddForeignKey, DropConstraint, ChangeColumn };
    Kind kind = Kind::AddColumn;
    QString table;
    ColumnDef column;         // AddColumn, ChangeColumn: the column as it is to be
    ForeignKeyDef foreignKey; // AddForeignKey
    QString constraint;       // DropConstraint: its name
};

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
    // Statements run before the tables are created (collations, functions the layout needs).
    virtual QStringList schemaPreamble() const { return {}; }
    // `name` as a column of the stored layout is written in a statement.
    virtual QString identifier(const QString &name) const { return quoteIdentifier(name); }

    // Brings a file written by an earlier build of the program to the way this build stores its
    // layout (not the schema version: that is the upgrade ladder's). Runs when a connection opens.
    virtual bool upgradeStorage(QSqlDatabase &db, QString *error) const = 0;
    // Marks a freshly created layout as stored the current way.
    virtual bool markStorageCurrent(QSqlDatabase &db, QString *error) const = 0;

    // The declaration of one column in CREATE TABLE and ALTER TABLE (name, type, checks).
    virtual QString columnDeclaration(const ColumnDef &column) const;
    // The statements making `change` in `db`, to be run in the caller's transaction. Dropping a
    // constraint the table does not have changes nothing. This base writes standard ALTER TABLE;
    // an engine that cannot alter a table in place rebuilds it with the same result.
    virtual QStringList alterTable(QSqlDatabase &db, const TableChange &change) const;

    // Starts a transaction that takes the database's write lock at once (SQLite: BEGIN IMMEDIATE),
    // so two workstations drawing the next number cannot both read the same largest key.
    virtual QString beginWriteTransaction() const { return QStringLiteral("BEGIN"); }
    // Starts a read-only transaction that sees one consistent state of every table (a backup).
    virtual QString beginSnapshotTransaction() const { return QStringLiteral("BEGIN"); }
    // A statement, run inside the writing transaction before the largest key of `table` is read to
    // draw the next one, that keeps other writers from drawing meanwhile; empty when the write
    // lock of beginWriteTransaction() already does.
    virtual QString lockForNumbering(const QString &table) const
    {
        Q_UNUSED(table);
        return {};
    }
    // `select` (reading the key column of the rows a write depends on, ordered by it) made to lock
    // those rows in that order until the transaction ends; empty when the write lock already holds
    // the whole database.
    virtual QString lockRows(const QString &select) const
    {
        Q_UNUSED(select);
        return {};
    }
    // What follows an INSERT so that it returns the new row's `column` (its new key).
    virtual QString returningKey(const QString &column) const
    {
        return QStringLiteral(" RETURNING ") + identifier(column);
    }
    // Whether a failed write may succeed when the whole transaction is run again (another
    // workstation held a lock, a serialization failure or a deadlock).
    virtual bool isTransient(const QSqlError &error) const
    {
        Q_UNUSED(error);
        return false;
    }
    // Whether a query may stream its rows (forward only) while the same connection runs other
    // statements, as the reprocessing does while it reads the ledger. When not, a query's rows are
    // read whole when it runs.
    virtual bool streamsWhileWriting() const { return true; }
    // The rows of `sql` (values already in their stored form) read a row or a batch at a time for
    // Database::stream, while the connection may write to other tables; null where the engine has no
    // such read for it and the driver's query serves.
    virtual std::unique_ptr<RowSource> openRows(const QSqlDatabase &db, const QString &sql,
                                                const QVariantMap &values) const
    {
        Q_UNUSED(db);
        Q_UNUSED(sql);
        Q_UNUSED(values);
        return nullptr;
    }
    // `expression` as the first key of an ORDER BY over a whole large table, to be read in one scan
    // and sorted rather than walked through an index on it row by row (which reads the table in
    // random order); SQLite: "+expression", which keeps its planner off the index.
    virtual QString wholeTableOrder(const QString &expression) const { return expression; }
    // How many rows one INSERT of a batch carries (BatchInsert): a server pays a round trip per
    // statement; SQLite pays more for parsing and binding a long statement than for running a
    // short prepared one again.
    virtual int rowsPerInsert() const { return 1; }
    // Whether the database lives on a server, which checks and repairs it itself.
    virtual bool isServer() const { return false; }
    // Checks the database, makes it smaller and its statistics current in place, under the engine's
    // own locking: nothing is copied or renamed over the live database.
    virtual bool compactInPlace(QSqlDatabase &db, QString *error) const
    {
        Q_UNUSED(db);
        if (error)
            *error = QStringLiteral("Compactação no lugar não disponível para este banco de dados.");
        return false;
    }

    // `expression` ordered as people read names: letter case ignored, accented letters among
    // their base letters. For ORDER BY of user-visible lists.
    virtual QString textOrder(const QString &expression) const = 0;
    // A condition comparing two text expressions as people read them: letter case ignored (also
    // of accented letters), accents significant.
    virtual QString textEquals(const QString &left, const QString &right) const = 0;

    // Converts a value to the form it is stored in (dates, times, booleans, money).
    virtual QVariant toStorage(const QVariant &value) const;

    // Checks the database file and writes a compacted copy of it to `destination`.
    virtual bool compactCopy(QSqlDatabase &db, const QString &destination, QString *error) const = 0;
    virtual bool integrityCheck(QSqlDatabase &db, QString *error) const = 0;

    // The text a window shows for an engine error: the engine's own message, preceded by a
    // Portuguese explanation where the engine's is not enough (another workstation holding the file).
    virtual QString errorText(const QSqlError &error) const { return error.text(); }

    // `name` between double quotes (exact spelling on every engine).
    static QString quoteIdentifier(const QString &name);
    // "CONSTRAINT name FOREIGN KEY (...) REFERENCES table (...)" with its cascades.
    QString foreignKeyClause(const ForeignKeyDef &foreignKey) const;
};

} // namespace armavelo
