#pragma once

#include <QString>

namespace armavelo {
class Database;
}

namespace armavelo::test {

// A table of the layout out of the way (renamed) while this lives: every statement that reads or
// writes it fails, as on a damaged or unreachable database. Put back by put() or when it goes.
class TableAway
{
public:
    TableAway(Database &db, const QString &table);
    ~TableAway();
    void put();

private:
    Database &m_db;
    QString m_table;
    bool m_away = false;
};

} // namespace armavelo::test
