/*
 * Keeps one user's Acessos rows in memory after load and answers per menu name: rightFor falls
 * back to defaults, and find reports only what a row says.
 */
#include "MenuRights.h"

#include "RightsDefaults.h"
#include "app/Database.h"

namespace armavelo {

void MenuRights::load(const Database &db, int userId)
{
    m_rights.clear();
    QSqlQuery q = db.exec(QStringLiteral("SELECT Menu, Visivel, Ativo \nFROM Acessos\nWHERE Usuario_ID = :Usuario"),
                          {{"Usuario", userId}});
    while (q.next())
        m_rights.insert(q.value(0).toString(), Right{q.value(1).toInt() != 0, q.value(2).toInt() != 0});
    m_loaded = true;
}

MenuRights::Right MenuRights::rightFor(const QString &menuName) const
{
    // A missing row for an entry that starts off counts as hidden and off; any other missing name
    // gets Right{}, which is shown and enabled.
    if (!m_rights.contains(menuName) && RightsDefaults::startsOff(menuName))
        return Right{false, false};
    return m_rights.value(menuName, Right{});
}

std::optional<MenuRights::Right> MenuRights::find(const QString &menuName) const
{
    const auto it = m_rights.constFind(menuName);
    if (it == m_rights.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace armavelo
