/*
 * Opens a second connection that keeps a write transaction, and shortens both engines' lock waits
 * by overwriting two static timeouts and restoring them on destruction. The transaction lasts
 * until release() or the destructor commits it; ShortLockWaits acts only on connections opened
 * while it lives.
 */
#include "HeldWriteLock.h"

#include "app/Database.h"
#include "app/PostgresDialect.h"
#include "app/SqliteDialect.h"
#include "app/Transaction.h"

#include <QSqlQuery>

namespace armavelo::test {

HeldWriteLock::HeldWriteLock(const DatabaseLocation &location) : m_db(std::make_unique<Database>())
{
    // On a failed open no transaction is made, so isHeld() stays false and release() does nothing.
    if (!m_db->open(location))
        return;
    m_transaction = std::make_unique<Transaction>(*m_db);
    QList<int> products;
    QSqlQuery q = m_db->exec(QStringLiteral("SELECT Produto_ID FROM Produtos"));
    while (q.next())
        products << q.value(0).toInt();
    m_db->lockRows(QStringLiteral("Produtos"), QStringLiteral("Produto_ID"), products);
}

HeldWriteLock::~HeldWriteLock()
{
    release();
}

void HeldWriteLock::release()
{
    if (!m_transaction)
        return;
    m_transaction->commit();
    // Resetting makes a second release(), or the destructor after it, return early.
    m_transaction.reset();
}

ShortLockWaits::ShortLockWaits(int milliseconds)
    : m_sqlite(SqliteDialect::busyTimeoutMs), m_server(PostgresDialect::lockTimeoutMs)
{
    SqliteDialect::busyTimeoutMs = milliseconds;
    PostgresDialect::lockTimeoutMs = milliseconds;
}

ShortLockWaits::~ShortLockWaits()
{
    SqliteDialect::busyTimeoutMs = m_sqlite;
    PostgresDialect::lockTimeoutMs = m_server;
}

} // namespace armavelo::test
