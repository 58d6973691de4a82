/*
 * Reads a query forward exactly once. hasRows() can peek at the first row, and the highest value
 * of one watched column is kept as rows go by.
 */
#include "ForwardRowSource.h"

#include <QSqlRecord>

namespace armavelo::reports {

ForwardRowSource::ForwardRowSource(QSqlQuery &query, const QString &watchedField) : m_query(query)
{
    const QSqlRecord record = m_query.record();
    for (int i = 0; i < record.count(); ++i)
        m_fieldNames << record.fieldName(i);
    if (!watchedField.isEmpty())
        m_watched = fieldIndex(watchedField);
}

bool ForwardRowSource::hasRows()
{
    // Only a call made before any row has been read moves the query. The next call to next() then
    // returns the peeked row without moving the query again.
    if (!m_peeked && !m_seenAny) {
        m_peekResult = m_query.next();
        m_peeked = true;
        if (m_peekResult)
            watch();
    }
    return m_seenAny;
}

bool ForwardRowSource::next()
{
    if (m_peeked) {
        m_peeked = false;
        return m_peekResult;
    }
    if (!m_query.next())
        return false;
    watch();
    return true;
}

void ForwardRowSource::watch()
{
    if (m_watched >= 0) {
        const qint64 id = m_query.value(m_watched).toLongLong();
        // The first row sets the highest value outright, so ids below 0 are still counted
        // correctly.
        m_highest = m_seenAny ? qMax(m_highest, id) : id;
    }
    m_seenAny = true;
}

QVariant ForwardRowSource::value(int field) const
{
    return m_query.value(field);
}

} // namespace armavelo::reports
