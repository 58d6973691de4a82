/*
 * Serves fixed rows in order, with a cursor that starts before the first row. rewind() puts the
 * cursor back there, so the rows can be read any number of times.
 */
#include "MemoryRowSource.h"

namespace armavelo::reports {

MemoryRowSource::MemoryRowSource(const QStringList &fieldNames, const QList<QVariantList> &rows)
    : m_fieldNames(fieldNames), m_rows(rows)
{
}

void MemoryRowSource::addRow(const QVariantList &values)
{
    m_rows.append(values);
}

bool MemoryRowSource::rewind()
{
    m_current = -1;
    return true;
}

bool MemoryRowSource::next()
{
    // Past the end, the cursor stops at the row count, so repeated calls keep returning false.
    if (m_current >= m_rows.size())
        return false;
    ++m_current;
    return m_current < m_rows.size();
}

QVariant MemoryRowSource::value(int field) const
{
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    const QVariantList &row = m_rows[m_current];
    // A read before next(), after the end, or of an out-of-range field gives an invalid QVariant.
    return field >= 0 && field < row.size() ? row[field] : QVariant();
}

} // namespace armavelo::reports
