#pragma once

#include "DatabaseSnapshot.h"

namespace armavelo {

class Database;

// A database on a server, copied row by row: every table of the layout read in one
// repeatable-read transaction into a new SQLite file of the program's layout, and written back by
// emptying the tables and loading the file's rows in one transaction.
class ServerSnapshot : public DatabaseSnapshot
{
public:
    explicit ServerSnapshot(const DatabaseLocation &server) : m_server(server) {}
    bool copyTo(const QString &to, QString *error) override;
    bool restoreFrom(const QString &from, QString *error) override;

    // Inserts every row of every table of the layout from `from` into `to` (inside the caller's
    // transactions), in the layout's order so that referenced rows come first.
    static void copyRows(Database &from, Database &to);

private:
    DatabaseLocation m_server;
};

} // namespace armavelo
