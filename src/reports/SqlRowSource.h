#pragma once

#include "RowSource.h"

#include <QSqlQuery>
#include <QVariantHash>

class QSqlRecord;

namespace armavelo::reports {

// The rows of an executed query, from its first row even when the caller has already walked through
// it. The query stays the caller's; a forward-only query is executed again (with its bound values) to
// rewind, any other goes back to its start.
class SqlRowSource : public RowSource
{
public:
    explicit SqlRowSource(QSqlQuery &query);

    QStringList fieldNames() const override { return m_fieldNames; }
    bool rewind() override;
    bool next() override;
    QVariant value(int field) const override;
    using RowSource::value;

    // A record's values by field name, for the single-row data of ReportDefinition::setRecord.
    static QVariantHash recordValues(const QSqlRecord &record);

private:
    QSqlQuery &m_query;
    QStringList m_fieldNames;
};

} // namespace armavelo::reports
