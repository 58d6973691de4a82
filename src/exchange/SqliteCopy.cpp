#include "SqliteCopy.h"

#include "app/DatabaseCreator.h"
#include "app/SqliteDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <sqlite3.h>

namespace armavelo {

namespace {

struct ConnectionCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

QString engineText(sqlite3 *db, int rc)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// Read-write even for the source: rolling back a crashed writer's journal needs it. A file that the
// system lets us only read is opened read-only by the engine by itself.
Connection openDatabase(const QString &path, bool create, int *rc, QString *error)
{
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    *rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    Connection connection(db);
    if (*rc != SQLITE_OK) {
        if (error)
            *error = SqliteDialect::describeError(*rc, engineText(db, *rc));
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, SqliteDialect::busyTimeoutMs);
    return connection;
}

// All pages in one step, so the copy is one state of the source, written in one transaction of
// the destination. Returns SQLite's result code.
int copyPages(sqlite3 *source, sqlite3 *target, QString *engineMessage)
{
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) {
        *engineMessage = engineText(target, SQLITE_ERROR);
        return sqlite3_extended_errcode(target);
    }
    const int rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    const int result = rc != SQLITE_DONE ? rc : finished;
    if (result != SQLITE_OK && result != SQLITE_DONE)
        *engineMessage = QString::fromUtf8(sqlite3_errstr(result));
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

bool isBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

bool SqliteCopy::copy(const QString &from, const QString &to, QString *error)
{
    int rc = SQLITE_OK;
    Connection source = openDatabase(from, false, &rc, error);
    if (!source)
        return false;
    Connection target = openDatabase(to, true, &rc, error);
    if (!target)
        return false;
    QString message;
    rc = copyPages(source.get(), target.get(), &message);
    if (rc != SQLITE_OK && error)
        *error = SqliteDialect::describeError(rc, message);
    return rc == SQLITE_OK;
}

bool SqliteCopy::restoreInto(const QString &from, const QString &to, QString *error)
{
    int rc = SQLITE_OK;
    Connection source = openDatabase(from, false, &rc, error);
    if (!source)
        return false;
    const bool newFile = !QFileInfo::exists(to);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Connection target = openDatabase(to, true, &rc, error);
        if (!target)
            return false;
        QString message;
        rc = copyPages(source.get(), target.get(), &message);
        if (rc == SQLITE_OK) {
            if (newFile)
                DatabaseCreator::shareWithFolderGroup(QFileInfo(to).absolutePath(), to);
            return true;
        }
        if (((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) && attempt == 0) {
            // Not a database (a file of something else, bytes that never were one) or a damaged
            // one: nobody can be using it as one. Emptied, it is an empty database the copy then
            // fills.
            target.reset();
            QFile file(to);
            if (file.open(QIODevice::ReadWrite) && file.resize(0) && file.flush())
                continue;
        }
        if (error) {
            *error = isBusy(rc) ? QStringLiteral("O banco de dados está em uso por outra estação: feche o Armavelo nas "
                                                 "outras estações e tente novamente. Nada foi restaurado.\r(%1)")
                                      .arg(message)
                                : SqliteDialect::describeError(rc, message);
        }
        return false;
    }
    return false;
}

bool SqliteCopy::isDamaged(const QString &file)
{
    int rc = SQLITE_OK;
    Connection db = openDatabase(file, false, &rc, nullptr);
    if (!db)
        return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
    sqlite3_stmt *statement = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &statement, nullptr);
    bool damaged = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        // One row "ok" when whole; rows naming the damage otherwise.
        damaged =
            rc == SQLITE_ROW && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "ok") != 0;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            rc = sqlite3_errcode(db.get());
    }
    sqlite3_finalize(statement);
    const int primary = rc & 0xff;
    return damaged || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR;
}

} // namespace armavelo
