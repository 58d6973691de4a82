/*
 * Name lookups built on the virtual fieldNames and value(int): the first name that is equal
 * regardless of case wins, and an unknown name gives an invalid QVariant.
 */
#include "RowSource.h"

namespace armavelo::reports {

int RowSource::fieldIndex(const QString &name) const
{
    const QStringList names = fieldNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant RowSource::value(const QString &name) const
{
    const int index = fieldIndex(name);
    return index < 0 ? QVariant() : value(index);
}

} // namespace armavelo::reports
