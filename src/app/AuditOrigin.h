#pragma once

#include <QString>

namespace armavelo {

class Database;

// Names the origin of the changes written on `db` while it lives (a window's save, a command, an
// import), and gives back the origin that was there before.
class AuditOrigin
{
public:
    AuditOrigin(const Database &db, const QString &origem);
    ~AuditOrigin();
    AuditOrigin(const AuditOrigin &) = delete;
    AuditOrigin &operator=(const AuditOrigin &) = delete;

private:
    const Database &m_db;
    QString m_anterior;
};

} // namespace armavelo
