/*
 * Moves an upgraded staging database into the program's store in one transaction. Each layout
 * table gets a policy by name. Some are skipped, reference tables only gain rows whose key is
 * missing, a few are emptied and refilled, and the rest are copied. Values are converted to each
 * column's type on the way. Then every product's stored quantity and price feed OpeningBalances,
 * the stock is reprocessed, and one audit row records the rows per table before the commit.
 */
#include "StoreTransfer.h"

#include "app/AuditTrail.h"
#include "app/Database.h"
#include "app/LegacyMovementConversion.h"
#include "app/SchemaDefinition.h"
#include "app/Transaction.h"
#include "movements/StockReprocessing.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace armavelo {

namespace {

// Skip copies nothing. AddMissing inserts only rows whose first key value is absent from the
// store. Replace empties the store table first when the staged one has rows. Copy inserts every
// row.
enum class Policy { Skip, AddMissing, Replace, Copy };

Policy policyFor(const QString &table)
{
    // Versao and Movimentacao are never taken from the staging file.
    if (table == QLatin1String("Versao") || table == QLatin1String("Movimentacao"))
        return Policy::Skip;
    if (table == QLatin1String("UFs") || table == QLatin1String("Municipios"))
        return Policy::AddMissing;
    if (table == QLatin1String("Usuarios") || table == QLatin1String("Acessos") ||
        table == QLatin1String("Configuracoes") || table == QLatin1String("Controle"))
        return Policy::Replace;
    return Policy::Copy;
}

// Converts a staged value to what the store column expects. Dates and times are read through
// LegacyMovementConversion, whole numbers become 64-bit and fractional ones double.
QVariant converted(const QVariant &value, const ColumnDef &column)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (column.type) {
    case ColumnType::Date: {
        const QDateTime moment = LegacyMovementConversion::toDateTime(value);
        // A value that does not read as a date becomes NULL instead of stopping the import.
        return moment.isValid() ? QVariant(moment.date()) : QVariant();
    }
    case ColumnType::Time: {
        const QDateTime moment = LegacyMovementConversion::toDateTime(value);
        if (!moment.isValid())
            return QVariant();
        const QTime time = moment.time();
        // Milliseconds are dropped: 10:15:30.250 becomes 10:15:30.
        return QTime(time.hour(), time.minute(), time.second());
    }
    case ColumnType::YesNo:
        // The text "0" and empty text are false; any other text, such as "1" or "-1", is true.
        if (value.typeId() == QMetaType::QString)
            return value.toString() != QLatin1String("0") && !value.toString().isEmpty();
        return value.toBool();
    case ColumnType::AutoNumber:
    case ColumnType::Long:
    case ColumnType::Integer:
    case ColumnType::Byte:
        return value.toLongLong();
    case ColumnType::Double:
    case ColumnType::Currency:
        return value.toDouble();
    case ColumnType::Text:
        return value.toString();
    case ColumnType::Binary:
        return value.toByteArray();
    }
    // Reached only by a column type the switch does not list; the value passes unchanged.
    return value;
}

// The staged table of that name (letter case ignored), or empty.
QString stagedName(Database &staging, const QString &table)
{
    // Staged names can differ from the layout's in letter case, so the staged spelling is returned
    // for use in queries.
    const QStringList tables = staging.connection().tables();
    for (const QString &name : tables) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

} // namespace

StoreTransfer::Result StoreTransfer::transfer(Database &staging, Database &store, const ImportProgress &progress,
                                              const QDate &importDate)
{
    Result result;
    QList<TableCount> &counts = result.counts;
    Transaction transaction(store);
    // Children first when emptying, parents first when filling.
    for (const TableDef &table : SchemaDefinition::tables()) {
        // A Replace table is emptied only when the staging file has at least one row for it. An
        // old table that is missing or empty leaves the store's current rows in place.
        if (policyFor(table.name) == Policy::Replace && !stagedName(staging, table.name).isEmpty() &&
            staging.scalar(QStringLiteral("SELECT COUNT(*) FROM %1")
                               .arg(SqlDialect::quoteIdentifier(stagedName(staging, table.name))))
                    .toLongLong() > 0)
            store.exec(QStringLiteral("DELETE FROM %1").arg(table.name));
    }
    for (const TableDef &table : SchemaDefinition::tables()) {
        const Policy policy = policyFor(table.name);
        const QString source = stagedName(staging, table.name);
        if (policy == Policy::Skip || source.isEmpty())
            continue;
        // Only layout columns the staged table also has are copied. The other columns are left out
        // of the insert.
        const QSqlRecord staged = staging.connection().record(source);
        QList<ColumnDef> columns;
        for (const ColumnDef &column : table.columns) {
            if (staged.indexOf(column.name) >= 0)
                columns << column;
        }
        // A table sharing no column with its staged counterpart is skipped and gets no count.
        if (columns.isEmpty())
            continue;
        QStringList names;
        QStringList markers;
        for (int i = 0; i < columns.size(); ++i) {
            names << SqlDialect::quoteIdentifier(columns.at(i).name);
            markers << QStringLiteral(":c%1").arg(i);
        }
        const qint64 total =
            staging.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(SqlDialect::quoteIdentifier(source)))
                .toLongLong();
        QSqlQuery insert = store.query();
        insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table.name, names.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))));
        QSqlQuery exists = store.query();
        // The existence check looks only at the first primary-key column.
        if (policy == Policy::AddMissing && !table.primaryKey.isEmpty())
            exists.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :k")
                               .arg(table.name, SqlDialect::quoteIdentifier(table.primaryKey.first())));
        // This is the key column's position among the copied columns. When the staged table lacks
        // it, find_if gives the end and the index equals columns.size(), which the bounds test
        // below treats as no check.
        const int keyColumn =
            policy == Policy::AddMissing && !table.primaryKey.isEmpty()
                ? int(std::find_if(columns.begin(), columns.end(),
                                   [&](const ColumnDef &c) { return c.name == table.primaryKey.first(); }) -
                      columns.begin())
                : -1;

        QSqlQuery read = staging.query();
        read.setForwardOnly(true);
        read.prepare(QStringLiteral("SELECT %1 FROM %2")
                         .arg(names.join(QStringLiteral(", ")), SqlDialect::quoteIdentifier(source)));
        staging.execPrepared(read, {});
        qint64 copied = 0;
        qint64 done = 0;
        reportProgress(progress, table.name, 0, total);
        while (read.next()) {
            QVariantMap params;
            for (int i = 0; i < columns.size(); ++i)
                params.insert(QStringLiteral("c%1").arg(i), converted(read.value(i), columns.at(i)));
            bool insertIt = true;
            if (keyColumn >= 0 && keyColumn < columns.size()) {
                store.execPrepared(exists, {{QStringLiteral("k"), params.value(QStringLiteral("c%1").arg(keyColumn))}});
                // The row goes in only when the count came back zero. finish releases the result
                // so the prepared query can run again for the next row.
                insertIt = exists.next() && exists.value(0).toLongLong() == 0;
                exists.finish();
            }
            if (insertIt) {
                store.execPrepared(insert, params);
                ++copied;
            }
            // done counts every staged row read; copied counts only the inserted ones. An
            // AddMissing table whose 27 staged rows all exist already ends with done 27 and copied
            // 0.
            ++done;
            if (done % 500 == 0 || done == total)
                reportProgress(progress, table.name, done, total);
        }
        // The inserted count per table is what the audit row below reports.
        counts << TableCount{table.name, copied};
    }

    QList<OpeningBalances::Target> targets;
    {
        // Each product's stored Quantidade and Preco become the targets that OpeningBalances
        // writes against, dated importDate.
        QSqlQuery stored = store.exec(QStringLiteral("SELECT Produto_ID, Quantidade, Preco FROM Produtos"));
        while (stored.next())
            targets << OpeningBalances::Target{stored.value(0).toInt(), stored.value(1).toDouble(), stored.value(2)};
    }
    reportProgress(progress, QStringLiteral("Saldo anterior dos produtos"), 0, 0);
    // The openings written are handed back to the caller in the result.
    result.openings = OpeningBalances::write(store, targets, importDate);

    // Reprocessing runs after the openings are written, so the stock it rebuilds takes them into
    // account.
    StockReprocessing reprocessing(store);
    if (progress) {
        reprocessing.setProgress([&](const StockReprocessing::Progress &p) {
            // The callback's return value goes back to the reprocessing. A cancelled run becomes
            // ImportCancelled, thrown before the commit below.
            return progress(QStringLiteral("Reprocessamento do estoque"), p.produto, p.produtos);
        });
    }
    if (reprocessing.run() == StockReprocessing::State::Cancelled)
        throw ImportCancelled();
    // The old rows come in as they were; the trail gets one row saying what came in.
    AuditEntry imported;
    imported.operacao = AuditOperation::Importacao;
    imported.objeto = QStringLiteral("Banco de dados antigo");
    QStringList tables;
    for (const TableCount &count : counts) {
        // Tables with no inserted row are left out, so the text reads like "Produtos 120; Pessoas
        // 45".
        if (count.rows > 0)
            tables << QStringLiteral("%1 %2").arg(count.table).arg(count.rows);
    }
    imported.depois = tables.join(QStringLiteral("; "));
    AuditTrail(store).registra(imported);
    // The copied rows, the openings, the rebuilt stock and the audit row are all committed here,
    // together.
    transaction.commit();
    return result;
}

} // namespace armavelo
