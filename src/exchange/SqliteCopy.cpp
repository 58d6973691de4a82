#include "SqliteCopy.h"

#include <QFile>

#include <memory>
#include <optional>
#include <sqlite3.h>

namespace armavelo {

namespace {

constexpr int busyTimeoutMs = 10000;
constexpr int busyRetries = 3;

struct ConnectionCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

Connection openDatabase(const QString &path, int flags, QString *error)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return connection;
}

// The first column of the first row of `sql` run on the database at `path`, read only.
std::optional<QString> firstRow(const QString &path, const char *sql, QString *error)
{
    Connection db = openDatabase(path, SQLITE_OPEN_READONLY, error);
    if (!db)
        return std::nullopt;
    sqlite3_stmt *statement = nullptr;
    std::optional<QString> result;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    else if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(db.get()));
    sqlite3_finalize(statement);
    return result;
}

} // namespace

bool SqliteCopy::copy(const QString &from, const QString &to, QString *error)
{
    Connection source = openDatabase(from, SQLITE_OPEN_READONLY, error);
    if (!source)
        return false;
    Connection target = openDatabase(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!target)
        return false;
    sqlite3_backup *backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(target.get()));
        return false;
    }
    // All pages in one step, so the copy is one consistent state of the source. The busy
    // timeouts wait for locks; a writer holding on longer than that gets a few more tries.
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < busyRetries; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
        return false;
    }
    return true;
}

bool SqliteCopy::isDatabase(const QString &path, QString *error)
{
    return firstRow(path, "SELECT count(*) FROM sqlite_master", error).has_value();
}

bool SqliteCopy::passesQuickCheck(const QString &path, QString *error)
{
    const std::optional<QString> result = firstRow(path, "PRAGMA quick_check", error);
    if (result && *result != QLatin1String("ok") && error)
        *error = *result;
    return result == QLatin1String("ok");
}

} // namespace armavelo
