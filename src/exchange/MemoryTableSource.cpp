/*
 * Keeps each table as its description plus the rows added to it, in a list searched by name with
 * case ignored. addTable must come before addRow for a name, and each added row sets rowCount to
 * the number of stored rows. Rows are kept as given, not checked against the columns. readRows
 * passes rows to the callback in the order they were added.
 */
#include "MemoryTableSource.h"

#include "app/DatabaseError.h"

namespace armavelo {

// Case is ignored, as for table names; the first matching column wins, and -1 means none matches.
int SourceTable::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const MemoryTableSource::Stored *MemoryTableSource::find(const QString &name) const
{
    for (const Stored &stored : m_tables) {
        if (stored.table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &stored;
    }
    return nullptr;
}

void MemoryTableSource::addTable(const SourceTable &table)
{
    for (Stored &stored : m_tables) {
        if (stored.table.name.compare(table.name, Qt::CaseInsensitive) == 0) {
            // Replacing also drops the old rows; rowCount is zeroed because the description passed
            // in may carry any count.
            stored = Stored{table, {}};
            stored.table.rowCount = 0;
            return;
        }
    }
    // A new name goes to the end, so tableNames lists tables in the order they were first added.
    m_tables.append(Stored{table, {}});
    m_tables.last().table.rowCount = 0;
}

void MemoryTableSource::addRow(const QString &table, const QVariantList &values)
{
    for (Stored &stored : m_tables) {
        if (stored.table.name.compare(table, Qt::CaseInsensitive) == 0) {
            stored.rows.append(values);
            stored.table.rowCount = stored.rows.size();
            return;
        }
    }
    // Rows for an unknown name are refused rather than creating the table.
    throw DatabaseError(QStringLiteral("A tabela %1 não existe.").arg(table));
}

QStringList MemoryTableSource::tableNames() const
{
    QStringList names;
    for (const Stored &stored : m_tables)
        names << stored.table.name;
    return names;
}

std::optional<SourceTable> MemoryTableSource::table(const QString &name) const
{
    const Stored *stored = find(name);
    if (!stored)
        return std::nullopt;
    return stored->table;
}

void MemoryTableSource::readRows(const QString &table, const RowFunction &row) const
{
    const Stored *stored = find(table);
    if (!stored)
        throw DatabaseError(QStringLiteral("A tabela %1 não existe.").arg(table));
    for (const QVariantList &values : stored->rows) {
        // The callback returning false ends the scan early without an error.
        if (!row(values))
            return;
    }
}

} // namespace armavelo
