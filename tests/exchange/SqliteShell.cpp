/*
 * Drives the sqlite3 command-line shell as a separate QProcess on one database file, so a test can
 * have a second process hold a lock or die in the middle of a transaction. start launches the
 * shell in batch mode, run writes statements to its input and waits for a numbered marker row on
 * its output, and stderr text is gathered into m_errors across calls. kill ends the shell at once
 * while finish closes its input and waits for a normal exit. The static leaveHotJournal and query
 * each build a shell of their own for a single job.
 */
#include "SqliteShell.h"

#include <QDeadlineTimer>
#include <QFile>

namespace armavelo::test {

SqliteShell::SqliteShell(const QString &database) : m_database(database) {}

SqliteShell::~SqliteShell()
{
    // kill returns at once on a shell that is not running, so destroying a shell after finish, or
    // one that never started, is harmless.
    kill();
}

bool SqliteShell::start()
{
    m_process.setProgram(QStringLiteral("sqlite3"));
    m_process.setArguments({QStringLiteral("-batch"), m_database});
    m_process.start();
    return m_process.waitForStarted(10000);
}

bool SqliteShell::run(const QString &sql, int timeoutMs)
{
    // A row printed after the statements tells when they have run; errors come on stderr.
    const QByteArray marker = "pronto-" + QByteArray::number(++m_marker);
    // The lone ";" ends a last statement the caller left open, so the marker SELECT runs as a
    // statement of its own; the counter gives each call a new marker, e.g. "pronto-2" on the
    // second call, so a stale "pronto-1" cannot end the wait.
    m_process.write(sql.toUtf8() + "\n;\nSELECT '" + marker + "';\n");
    QByteArray out;
    const QDeadlineTimer deadline(timeoutMs);
    while (!out.contains(marker) && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        // remainingTime can reach 0 just before expiry; the clamp makes every wait at least 1 ms.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += m_process.readAllStandardOutput();
    }
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    // m_errors is never cleared, so after one error on stderr every later run also returns false.
    return out.contains(marker) && m_errors.isEmpty();
}

void SqliteShell::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill(); // SIGKILL: nothing of the shell's own clean-up runs
    m_process.waitForFinished(10000);
}

bool SqliteShell::finish()
{
    // Closing stdin gives the shell end of input, which is what lets it exit by itself.
    m_process.closeWriteChannel();
    const bool ended = m_process.waitForFinished(30000);
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    return ended && m_process.exitCode() == 0;
}

bool SqliteShell::leaveHotJournal(const QString &database, const QString &sql)
{
    SqliteShell writer(database);
    // synchronous OFF and a two-page cache make changed pages spill into the database file before
    // commit; BEGIN with no COMMIT leaves the transaction open when the shell is killed.
    if (!writer.start() ||
        !writer.run(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA cache_size = 2; BEGIN; ") + sql))
        return false;
    writer.kill();
    QFile journal(database + QStringLiteral("-journal"));
    char first = 0;
    // The journal must exist beside the database and start with a nonzero byte.
    return journal.open(QIODevice::ReadOnly) && journal.getChar(&first) && first != 0;
}

QString SqliteShell::query(const QString &database, const QString &sql)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With the SQL given as an argument, the shell runs it and exits, so one wait covers the whole
    // job.
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database, sql});
    if (!process.waitForFinished(60000))
        return QStringLiteral("(sqlite3 did not finish)");
    return QString::fromUtf8(process.readAll()).trimmed();
}

} // namespace armavelo::test
