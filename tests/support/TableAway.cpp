/*
 * Renames a table to its name plus "_fora" and back; m_away keeps the rename back to a single one,
 * whether put() or the destructor comes first.
 */
#include "TableAway.h"

#include "app/Database.h"

namespace armavelo::test {

namespace {

QString awayName(const QString &table)
{
    return table + QStringLiteral("_fora");
}

} // namespace

TableAway::TableAway(Database &db, const QString &table) : m_db(db), m_table(table)
{
    m_db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, awayName(table)));
    m_away = true;
}

TableAway::~TableAway()
{
    put();
}

void TableAway::put()
{
    if (!m_away)
        return;
    m_db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(awayName(m_table), m_table));
    m_away = false;
}

} // namespace armavelo::test
