#pragma once

#include <QString>

namespace armavelo {

// Copies SQLite databases through SQLite's online backup, page by page under the engine's own
// locks, never by copying or renaming the files themselves.
class SqliteCopy
{
public:
    // Copies the database `from` into the new file `to`: one consistent state of `from`, even while
    // another process writes to it. A journal that a crashed writer left beside `from` is rolled
    // back first, so the copy never holds half a transaction. `error` gets a Portuguese text.
    static bool copy(const QString &from, const QString &to, QString *error);

    // Copies `from` over the live database `to` (created when missing) in one transaction holding
    // the write lock of `to`: a journal left beside `to` by a crashed writer is rolled back before,
    // a connection that another process has open sees the new contents on its next read, and a
    // failure or a kill midway leaves `to` as it was. When the lock cannot be had within the busy
    // timeout nothing is written and `error` says the database is in use. A `to` that is no SQLite
    // database at all, or a damaged one (cut short), is emptied and written anew: the caller keeps
    // its bytes first.
    static bool restoreInto(const QString &from, const QString &to, QString *error);

    // Whether `file` is an SQLite database the engine finds damaged (malformed, cut short, not a
    // database). A database merely in use by another process is not.
    static bool isDamaged(const QString &file);
};

} // namespace armavelo
