/*
 * Moves a server database to and from an SQLite file, row by row. copyTo recreates the file,
 * builds the program's schema in it, and has copyRows carry every layout table across, inside a
 * snapshot transaction on the server and a write transaction on the file. restoreFrom first brings
 * the server's layout up to date. Then, in one server transaction, it empties the tables in
 * reverse layout order and reloads them from the file. Failures come back as false, with a
 * Portuguese message in the optional error.
 */
#include "ServerSnapshot.h"

#include "app/AuditTrail.h"
#include "app/Database.h"
#include "app/SchemaDefinition.h"
#include "app/Transaction.h"
#include "app/UpgradeLadder.h"

#include <QFile>
#include <QSqlRecord>

namespace armavelo {

namespace {

// Stores the text only when the caller gave a place for it, and always returns false, so callers
// can return its result directly.
bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

void ServerSnapshot::copyRows(Database &from, Database &to)
{
    // The tables the source really has; layout names are matched against them ignoring case.
    const QStringList present = from.connection().tables();
    for (const TableDef &table : SchemaDefinition::tables()) {
        // A copy of an earlier layout lacks the tables added since: they start empty.
        if (!present.contains(table.name, Qt::CaseInsensitive))
            continue;
        QStringList read;
        QStringList written;
        QStringList placeholders;
        // One column order serves the read, the write and the :cN placeholders, so value i of each
        // row lands in column i. Read and written names are quoted by each side's own dialect.
        for (int i = 0; i < table.columns.size(); ++i) {
            read << from.dialect().identifier(table.columns.at(i).name);
            written << to.dialect().identifier(table.columns.at(i).name);
            placeholders << QStringLiteral(":c%1").arg(i);
        }
        QSqlQuery rows =
            from.exec(QStringLiteral("SELECT %1 FROM %2").arg(read.join(QStringLiteral(", ")), table.name));
        QSqlQuery insert = to.query();
        if (!insert.prepare(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table.name, written.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")))))
            throw DatabaseError(to.dialect().errorText(insert.lastError()));
        while (rows.next()) {
            QVariantMap values;
            for (int i = 0; i < table.columns.size(); ++i)
                values.insert(QStringLiteral("c%1").arg(i), rows.value(i));
            to.execPrepared(insert, values);
        }
    }
}

bool ServerSnapshot::copyTo(const QString &to, QString *error)
{
    Database server;
    QString problem;
    if (!server.open(m_server, &problem))
        return failWith(error, QStringLiteral("Não foi possível conectar a %1.\r%2").arg(m_server.describe(), problem));
    // A file already at the destination is removed first, so the schema is created in a fresh
    // database.
    QFile::remove(to);
    Database copy;
    if (!copy.open(to, &problem, true))
        return failWith(error, problem);
    try {
        Transaction writing(copy);
        copy.createSchema();
        // The server's snapshot transaction begins before any row is read, so every table comes
        // from one state of the server.
        server.exec(server.dialect().beginSnapshotTransaction());
        copyRows(server, copy);
        // The server side only read, so COMMIT just ends the snapshot. The file's transaction is
        // committed after it.
        server.exec(QStringLiteral("COMMIT"));
        writing.commit();
    } catch (const DatabaseError &e) {
        // The half-written copy is closed and deleted, so no partial file remains under the
        // destination name.
        copy.close();
        QFile::remove(to);
        return failWith(error, QStringLiteral("Erro ao copiar o banco de dados do servidor: ") + e.message());
    }
    return true;
}

bool ServerSnapshot::restoreFrom(const QString &from, QString *error)
{
    Database file;
    QString problem;
    if (!file.open(from, &problem))
        return failWith(error, problem);
    Database server;
    if (!server.open(m_server, &problem))
        return failWith(error, QStringLiteral("Não foi possível conectar a %1.\r%2").arg(m_server.describe(), problem));
    try {
        // A server of an earlier layout gets the tables the backup may carry.
        if (const UpgradeLadder::Result upgrade = UpgradeLadder::runMissingSteps(server); !upgrade.ok)
            throw DatabaseError(upgrade.error);
        Transaction writing(server);
        const QList<TableDef> &tables = SchemaDefinition::tables();
        // Tables are emptied in reverse layout order, rows that reference others before the rows
        // they reference. This is the opposite of the insert order that copyRows follows.
        for (auto it = tables.crbegin(); it != tables.crend(); ++it)
            // The trail refuses DELETE on a server; TRUNCATE fires no row trigger, and the
            // backup brings its rows back.
            server.exec(
                (AuditTrail::isTrailTable(it->name) ? QStringLiteral("TRUNCATE %1") : QStringLiteral("DELETE FROM %1"))
                    .arg(it->name));
        // The reload shares the transaction of the deletes, so both are committed together by the
        // single commit below.
        copyRows(file, server);
        writing.commit();
    } catch (const DatabaseError &e) {
        return failWith(error, QStringLiteral("Erro ao restaurar o banco de dados no servidor; nada foi alterado.\r") +
                                   e.message());
    }
    return true;
}

} // namespace armavelo
