#include "SqlRowSource.h"

#include <QSqlRecord>

namespace armavelo::reports {

SqlRowSource::SqlRowSource(QSqlQuery &query) : m_query(query)
{
    const QSqlRecord record = m_query.record();
    for (int i = 0; i < record.count(); ++i)
        m_fieldNames << record.fieldName(i);
}

bool SqlRowSource::rewind()
{
    // A freshly executed query already stands before its first row.
    if (m_query.at() == QSql::BeforeFirstRow)
        return true;
    if (!m_query.isForwardOnly()) {
        m_query.seek(QSql::BeforeFirstRow);
        return true;
    }
    // exec() without text repeats a prepared statement; a query run from its text needs the text again.
    return m_query.exec() || m_query.exec(m_query.lastQuery());
}

bool SqlRowSource::next()
{
    return m_query.next();
}

QVariant SqlRowSource::value(int field) const
{
    return m_query.value(field);
}

QVariantHash SqlRowSource::recordValues(const QSqlRecord &record)
{
    QVariantHash values;
    for (int i = 0; i < record.count(); ++i)
        values.insert(record.fieldName(i), record.value(i));
    return values;
}

} // namespace armavelo::reports
