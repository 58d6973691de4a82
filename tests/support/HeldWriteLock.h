#pragma once

#include <memory>

namespace armavelo {
class Database;
class DatabaseLocation;
class Transaction;
} // namespace armavelo

namespace armavelo::test {

// Another workstation in the middle of a save: its own connection to `location` with a write
// transaction open, holding what a save holds (the write lock of a file; on a server, every
// product row). Released when release() commits it or the holder goes.
class HeldWriteLock
{
public:
    explicit HeldWriteLock(const DatabaseLocation &location);
    ~HeldWriteLock();
    bool isHeld() const { return m_transaction != nullptr; }
    void release();

private:
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Transaction> m_transaction;
};

// Lock waits cut short while it lives (for connections opened meanwhile), so a held lock is met
// in a fraction of a second instead of after the engine's usual wait.
class ShortLockWaits
{
public:
    explicit ShortLockWaits(int milliseconds = 100);
    ~ShortLockWaits();

private:
    int m_sqlite;
    int m_server;
};

} // namespace armavelo::test
