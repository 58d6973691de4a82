#pragma once

#include "DatabaseSnapshot.h"

namespace armavelo {

// The database file itself, copied page by page through SQLite (SqliteCopy).
class SqliteFileSnapshot : public DatabaseSnapshot
{
public:
    explicit SqliteFileSnapshot(const QString &file) : m_file(file) {}
    bool copyTo(const QString &to, QString *error) override;
    bool restoreFrom(const QString &from, QString *error) override;

private:
    QString m_file;
};

} // namespace armavelo
