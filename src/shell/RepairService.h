#pragma once

#include <QString>

namespace armavelo {

class Database;
class Session;

// "Reparar arquivos": checks the database and compacts it in place on the open connection, under
// the engine's own locking, so movements other workstations save meanwhile are kept. Nothing is
// copied or renamed over the live database file.
//
// On a PostgreSQL server the server keeps its own files whole and checks and repairs them itself
// (its administrator's job); the program only compacts and refreshes the statistics (VACUUM
// ANALYZE).
class RepairService
{
public:
    static bool repair(Database &db, QString *error = nullptr);
    // The session's database, opened again first when the connection was lost meanwhile (a file
    // that cannot be opened is left as it is). Whoever holds statements on the connection lets
    // go of them before.
    static bool repair(Session &session, QString *error = nullptr);
    // What the user is told after a repair that succeeded.
    static QString successText(const Database &db);
};

} // namespace armavelo
