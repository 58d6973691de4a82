#pragma once

#include "app/Database.h"
#include "exchange/TableSource.h"

#include <QTemporaryDir>

namespace armavelo::test {

// The rows of `sql`, each its first `columns` values joined by "|".
QStringList rowsOf(Database &db, const QString &sql, int columns);

// A staging file in a temporary folder holding a copy of an old database.
class StagedDatabase
{
public:
    explicit StagedDatabase(const TableSource &source);
    bool isValid() const { return m_valid; }
    Database &db() { return m_db; }
    QString path() const { return m_dir.filePath(QStringLiteral("staging.db")); }
    qint64 count(const QString &table);
    bool hasTable(const QString &table);
    bool hasColumn(const QString &table, const QString &column);

private:
    QTemporaryDir m_dir;
    Database m_db;
    bool m_valid = false;
};

} // namespace armavelo::test
