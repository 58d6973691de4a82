/*
 * Recreates each table of an old source database in a staging SQLite file and copies its rows
 * unchanged. declaredType picks the column types for CREATE TABLE, and stagedValue turns each
 * value into one SQLite stores plainly. copy ties them together: per table it builds the create
 * statement with its primary key, prepares one insert and feeds it every row the source reads,
 * reporting progress. All tables are written inside one transaction, committed after the last.
 */
#include "StagingCopy.h"

#include "app/Database.h"
#include "app/Transaction.h"

#include <QDateTime>
#include <QSqlQuery>

namespace armavelo {

QString StagingCopy::declaredType(const SourceColumn &column)
{
    switch (column.type) {
    case SourceType::Boolean:
        return QStringLiteral("BOOLEAN");
    case SourceType::Byte:
    case SourceType::Integer:
        // Byte and Integer both map to the 16-bit SMALLINT, while Long gets INTEGER.
        return QStringLiteral("SMALLINT");
    case SourceType::Long:
        return QStringLiteral("INTEGER");
    case SourceType::Currency:
        // Money keeps four decimals within nineteen digits, e.g. 12.3456.
        return QStringLiteral("NUMERIC(19,4)");
    case SourceType::Single:
    case SourceType::Double:
        return QStringLiteral("DOUBLE PRECISION");
    case SourceType::DateTime:
        return QStringLiteral("TIMESTAMP");
    case SourceType::Text:
        // The width is at least 1, so a text column reported with width 0 becomes VARCHAR(1).
        return QStringLiteral("VARCHAR(%1)").arg(qMax(column.width, 1));
    case SourceType::Binary:
        return QStringLiteral("BLOB");
    case SourceType::Memo:
    case SourceType::Other:
        break;
    }
    // Memo and Other, and any type not listed, fall through to TEXT.
    return QStringLiteral("TEXT");
}

QVariant StagingCopy::stagedValue(const QVariant &value)
{
    // Both null and invalid values become a null QVariant, bound as NULL.
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // Milliseconds are written only when present: 10:15:30 with 250 ms gives "...
        // 10:15:30.250", and without them "... 10:15:30".
        return moment.toString(moment.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        // Booleans are bound as the integers 1 or 0.
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QList<TableCount> StagingCopy::copy(const TableSource &source, Database &staging, const ImportProgress &progress)
{
    QList<TableCount> counts;
    Transaction transaction(staging);
    for (const QString &name : source.tableNames()) {
        const std::optional<SourceTable> table = source.table(name);
        // A name the source lists but cannot give as a table is skipped and gets no count.
        if (!table)
            continue;
        QStringList parts;
        QStringList columns;
        QStringList markers;
        for (int i = 0; i < table->columns.size(); ++i) {
            const SourceColumn &column = table->columns.at(i);
            parts << SqlDialect::quoteIdentifier(column.name) + QLatin1Char(' ') + declaredType(column);
            columns << SqlDialect::quoteIdentifier(column.name);
            markers << QStringLiteral(":c%1").arg(i);
        }
        if (!table->primaryKey.isEmpty()) {
            QStringList key;
            for (const QString &column : table->primaryKey)
                key << SqlDialect::quoteIdentifier(column);
            // The key constraint keeps the source's name for it, or "PrimaryKey" when the source
            // gives none.
            parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                         .arg(SqlDialect::quoteIdentifier(table->primaryKeyName.isEmpty() ? QStringLiteral("PrimaryKey")
                                                                                          : table->primaryKeyName),
                              key.join(QStringLiteral(", ")));
        }
        const QString quoted = SqlDialect::quoteIdentifier(table->name);
        staging.exec(QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(quoted, parts.join(QStringLiteral(",\n  "))));

        QSqlQuery insert = staging.query();
        // The markers :c0, :c1, ... follow column order, matching the positions at which the row
        // callback binds the values.
        insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(quoted, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))));
        qint64 copied = 0;
        // rowCount is the number the source reports. The rows are counted again as they come, and
        // qMax keeps the reported total from falling below the real count.
        const qint64 total = table->rowCount;
        reportProgress(progress, table->name, 0, total);
        source.readRows(table->name, [&](const QVariantList &values) {
            QVariantMap params;
            for (int i = 0; i < values.size(); ++i)
                params.insert(QStringLiteral("c%1").arg(i), stagedValue(values.at(i)));
            staging.execPrepared(insert, params);
            ++copied;
            // Progress goes out every 500 rows and on reaching the reported total: 1200 rows give
            // reports at 500, 1000 and 1200.
            if (copied % 500 == 0 || copied == total)
                reportProgress(progress, table->name, copied, qMax(total, copied));
            return true;
        });
        counts << TableCount{table->name, copied};
    }
    // Every table's creation and rows are committed together, only after the last table.
    transaction.commit();
    return counts;
}

} // namespace armavelo
