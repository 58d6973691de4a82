/*
 * Begins a nesting level on construction, and the destructor rolls that level back unless commit
 * ran first.
 */
#include "Transaction.h"

#include "Database.h"

namespace armavelo {

Transaction::Transaction(Database &db) : m_db(db), m_level(db.begin()) {}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback(m_level);
}

void Transaction::commit()
{
    m_db.commit(m_level);
    m_open = false;
}

} // namespace armavelo
