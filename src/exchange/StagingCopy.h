#pragma once

#include "ImportProgress.h"
#include "TableSource.h"

#include <QList>
#include <QString>

namespace armavelo {

class Database;

struct TableCount
{
    QString table;
    qint64 rows = 0;
};

// Copies an old database, unchanged, into a staging SQLite file where the upgrade ladder can run:
// the same tables, columns and primary keys, the types mapped (a date and time becomes the text
// "yyyy-MM-dd HH:mm:ss", with ".zzz" when it has milliseconds; Yes/No 0 or 1; money a number).
// The staging file is private to the import, so its declarations are plain SQL types without the
// checks the program's own tables carry.
class StagingCopy
{
public:
    // Creates every table of `source` in `staging` (an empty database) and copies its rows, in one
    // transaction. Returns the rows copied per table, in the source's order.
    static QList<TableCount> copy(const TableSource &source, Database &staging, const ImportProgress &progress = {});

    static QString declaredType(const SourceColumn &column);
    static QVariant stagedValue(const QVariant &value);
};

} // namespace armavelo
