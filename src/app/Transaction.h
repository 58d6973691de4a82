#pragma once

namespace armavelo {

class Database;

// Edits that belong together: rolls back on destruction unless committed. Nests: inside another
// transaction it is a savepoint, so a service may call another that opens its own.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    int m_level = 0;
    bool m_open = true;
};

} // namespace armavelo
