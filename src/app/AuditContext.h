#pragma once

#include <QString>

namespace armavelo {

class Database;

// Who writes on a connection and from where, as the audit trail records it: the program user
// and the window or command the change came from.
struct AuditContext
{
    QString usuario;
    QString origem;

    // The context of the connection `db` (empty until someone sets it); kept until forget().
    // Each connection has its own, so workstations' threads in one process do not mix them.
    static AuditContext &of(const Database &db);
    static AuditContext get(const Database &db);
    // Drops the context of a connection that goes away (the Database's destructor).
    static void forget(const Database &db);
    // What a connection whose own context leaves a field empty falls back on. A program sets it once
    // at start (the command-line tool: the system user and the command it runs), so every writer,
    // also one added later, is recorded with something true.
    static AuditContext &processDefault();
};

} // namespace armavelo
