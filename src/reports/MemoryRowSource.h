#pragma once

#include "RowSource.h"

#include <QList>

namespace armavelo::reports {

// Rows held in memory: for tests, and for printouts whose values come from a window's fields.
class MemoryRowSource : public RowSource
{
public:
    explicit MemoryRowSource(const QStringList &fieldNames, const QList<QVariantList> &rows = {});

    void addRow(const QVariantList &values);
    qsizetype rowCount() const { return m_rows.size(); }

    QStringList fieldNames() const override { return m_fieldNames; }
    bool rewind() override;
    bool next() override;
    QVariant value(int field) const override;
    using RowSource::value;

private:
    QStringList m_fieldNames;
    QList<QVariantList> m_rows;
    qsizetype m_current = -1;
};

} // namespace armavelo::reports
