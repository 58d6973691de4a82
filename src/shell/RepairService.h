#pragma once

#include <QString>

namespace armavelo {

class Database;
class TDados;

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
    // The data module's shared lists let go of the connection first (a statement still reading
    // would stop the compaction) and the header queries are read again afterwards.
    static bool repair(TDados &dados, QString *error = nullptr);
    // What the user is told after a repair that succeeded.
    static QString successText(const Database &db);
};

} // namespace armavelo
