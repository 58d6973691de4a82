#pragma once

#include <QString>

namespace armavelo {

// Copies SQLite databases through SQLite's online backup, which reads the source under a
// shared lock and writes the destination under the destination's own locks: the copy is a
// consistent state of the source even while the program writes to it, and a destination that
// the program has open sees the new contents on its next read.
class SqliteCopy
{
public:
    // Copies `from` into `to` (created when missing). On failure `error` gets SQLite's message.
    static bool copy(const QString &from, const QString &to, QString *error);
    // True when `path` opens as a SQLite database whose schema can be read.
    static bool isDatabase(const QString &path, QString *error);
    // True when `path` is a SQLite database that passes SQLite's quick integrity check.
    static bool passesQuickCheck(const QString &path, QString *error);
};

} // namespace armavelo
