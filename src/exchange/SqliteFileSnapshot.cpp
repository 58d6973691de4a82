/*
 * Adapts DatabaseSnapshot to one SQLite file: both directions hand over to SqliteCopy's online
 * backup.
 */
#include "SqliteFileSnapshot.h"

#include "SqliteCopy.h"

namespace armavelo {

bool SqliteFileSnapshot::copyTo(const QString &to, QString *error)
{
    return SqliteCopy::copy(m_file, to, error);
}

bool SqliteFileSnapshot::restoreFrom(const QString &from, QString *error)
{
    return SqliteCopy::restoreInto(from, m_file, error);
}

} // namespace armavelo
