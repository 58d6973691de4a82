#include "AuditContext.h"

#include <QMutex>

#include <unordered_map>

namespace armavelo {

namespace {

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

std::unordered_map<const Database *, AuditContext> &contexts()
{
    // Node-based: a context keeps its address while other connections come and go.
    static std::unordered_map<const Database *, AuditContext> all;
    return all;
}

} // namespace

AuditContext &AuditContext::of(const Database &db)
{
    // A connection's context is only set from the thread that uses that connection.
    const QMutexLocker guard(&lock());
    return contexts()[&db];
}

AuditContext AuditContext::get(const Database &db)
{
    const QMutexLocker guard(&lock());
    const auto it = contexts().find(&db);
    return it == contexts().end() ? AuditContext{} : it->second;
}

void AuditContext::forget(const Database &db)
{
    const QMutexLocker guard(&lock());
    contexts().erase(&db);
}

AuditContext &AuditContext::processDefault()
{
    static AuditContext context;
    return context;
}

} // namespace armavelo
