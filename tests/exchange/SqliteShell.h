#pragma once

#include <QProcess>
#include <QString>

namespace armavelo::test {

// The sqlite3 shell as a second process working on a database file: another workstation that
// holds a lock, or a writer that dies in the middle of a transaction.
class SqliteShell
{
public:
    explicit SqliteShell(const QString &database);
    ~SqliteShell();
    SqliteShell(const SqliteShell &) = delete;
    SqliteShell &operator=(const SqliteShell &) = delete;

    bool start();
    // Sends `sql` and returns once the shell has run it; false on an error or a timeout.
    bool run(const QString &sql, int timeoutMs = 30000);
    // Ends the shell as a crash would: no commit, no clean-up of its files.
    void kill();
    // Closes its input and waits for it to end.
    bool finish();
    QString errors() const { return m_errors; }

    // Leaves `database` as a writer killed mid-transaction leaves it: changed pages already in
    // the file (the cache is kept tiny so they spill) and a hot journal beside it.
    static bool leaveHotJournal(const QString &database, const QString &sql);
    // Runs `sql` in a shell of its own and returns what it printed (stdout and stderr).
    static QString query(const QString &database, const QString &sql);

private:
    QString m_database;
    QProcess m_process;
    QString m_errors;
    int m_marker = 0;
};

} // namespace armavelo::test
