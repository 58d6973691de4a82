/*
 * Sets the connection's audit origin while the object lives and restores the previous one on
 * destruction.
 */
#include "AuditOrigin.h"

#include "AuditContext.h"

namespace armavelo {

AuditOrigin::AuditOrigin(const Database &db, const QString &origem) : m_db(db), m_anterior(AuditContext::get(db).origem)
{
    AuditContext::of(m_db).origem = origem;
}

AuditOrigin::~AuditOrigin()
{
    AuditContext::of(m_db).origem = m_anterior;
}

} // namespace armavelo
