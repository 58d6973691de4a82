#pragma once

#include <QStringList>
#include <QVariant>

namespace armavelo::reports {

// The rows a report runs over: a cursor that starts before the first row. The engine reads it twice
// when the layout needs the page count in its events, so a source should be able to rewind.
class RowSource
{
public:
    virtual ~RowSource() = default;

    virtual QStringList fieldNames() const = 0;
    // Goes back before the first row; false when the source cannot (the engine then keeps the rows).
    virtual bool rewind() = 0;
    virtual bool next() = 0;
    virtual QVariant value(int field) const = 0;

    // Field names are matched regardless of letter case, as the SQL engine does.
    int fieldIndex(const QString &name) const;
    QVariant value(const QString &name) const;
};

} // namespace armavelo::reports
