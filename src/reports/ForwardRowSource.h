#pragma once

#include "RowSource.h"

#include <QSqlQuery>

namespace armavelo::reports {

// The rows of an executed query, read exactly once. hasRows() looks at the first row without
// losing it, and the source never runs the query again: it says it cannot rewind, so a layout that
// needs two passes keeps the rows of its first one. While the rows go by it keeps the highest value
// of one integer column (the movement number of the last printout mark).
class ForwardRowSource : public RowSource
{
public:
    explicit ForwardRowSource(QSqlQuery &query, const QString &watchedField = {});

    bool hasRows();
    // The highest value of the watched column among the rows read so far; 0 before any.
    qint64 highest() const { return m_highest; }

    QStringList fieldNames() const override { return m_fieldNames; }
    bool rewind() override { return false; }
    bool next() override;
    QVariant value(int field) const override;
    using RowSource::value;

private:
    void watch();

    QSqlQuery &m_query;
    QStringList m_fieldNames;
    int m_watched = -1;
    qint64 m_highest = 0;
    bool m_seenAny = false;
    bool m_peeked = false; // the query stands on a row that next() has not handed out yet
    bool m_peekResult = false;
};

} // namespace armavelo::reports
