#pragma once

#include "app/DatabaseLocation.h"

#include <QString>

#include <memory>

namespace armavelo {

// What a backup takes from the database and what a restore puts back, one form per engine. The
// container always holds this program's own SQLite file, so a backup taken from a server restores
// onto a file and the other way round.
class DatabaseSnapshot
{
public:
    virtual ~DatabaseSnapshot() = default;

    // Writes one consistent state of the database into the new SQLite file `to`. `error` gets a
    // Portuguese text.
    virtual bool copyTo(const QString &to, QString *error) = 0;
    // Replaces the database's contents with those of the SQLite file `from` (already verified),
    // all or nothing.
    virtual bool restoreFrom(const QString &from, QString *error) = 0;

    // The form for `location`: a file copied through SQLite's online backup, or a server read in
    // one repeatable-read transaction and written back in one transaction.
    static std::unique_ptr<DatabaseSnapshot> forLocation(const DatabaseLocation &location);
};

} // namespace armavelo
