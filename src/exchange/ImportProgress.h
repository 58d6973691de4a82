#pragma once

#include "app/DatabaseError.h"

#include <QString>

#include <functional>

namespace armavelo {

// Told how far an import is: the stage (a table's name), the row done and the rows in all.
// Returning false cancels the import, which then leaves nothing behind.
using ImportProgress = std::function<bool(const QString &stage, qint64 done, qint64 total)>;

// Thrown inside an import when its progress function asked to stop; every write is rolled back.
class ImportCancelled : public DatabaseError
{
public:
    ImportCancelled() : DatabaseError(QStringLiteral("Importação cancelada.")) {}
};

// Calls `progress` when there is one, throwing ImportCancelled when it says stop.
inline void reportProgress(const ImportProgress &progress, const QString &stage, qint64 done, qint64 total)
{
    if (progress && !progress(stage, done, total))
        throw ImportCancelled();
}

} // namespace armavelo
