#pragma once

#include "TableSource.h"

#include <QHash>

namespace armavelo {

// Tables held in memory: a database of the old platform built by a test or a benchmark through
// the same interface the file reader offers.
class MemoryTableSource : public TableSource
{
public:
    // Adds (or replaces) a table; its row count follows the rows added.
    void addTable(const SourceTable &table);
    void addRow(const QString &table, const QVariantList &values);

    QStringList tableNames() const override;
    std::optional<SourceTable> table(const QString &name) const override;
    void readRows(const QString &table, const RowFunction &row) const override;

private:
    struct Stored
    {
        SourceTable table;
        QList<QVariantList> rows;
    };
    const Stored *find(const QString &name) const;

    QList<Stored> m_tables;
};

} // namespace armavelo
