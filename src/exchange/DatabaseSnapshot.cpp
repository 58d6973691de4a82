/*
 * Chooses the snapshot form by engine: a server location gets a ServerSnapshot, any other location
 * a SqliteFileSnapshot over its file.
 */
#include "DatabaseSnapshot.h"

#include "ServerSnapshot.h"
#include "SqliteFileSnapshot.h"

namespace armavelo {

std::unique_ptr<DatabaseSnapshot> DatabaseSnapshot::forLocation(const DatabaseLocation &location)
{
    if (location.isServer())
        return std::make_unique<ServerSnapshot>(location);
    return std::make_unique<SqliteFileSnapshot>(location.file());
}

} // namespace armavelo
