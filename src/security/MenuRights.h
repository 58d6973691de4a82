#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace armavelo {

class Database;

// The rows of Acessos of one user: for each menu entry, whether it is shown and usable.
// An entry without a row is shown and usable.
class MenuRights
{
public:
    struct Right
    {
        bool visible = true;
        bool enabled = true;
    };

    void load(const Database &db, int userId);
    void clear() { m_rights.clear(); }
    Right rightFor(const QString &menuName) const;
    std::optional<Right> find(const QString &menuName) const;
    bool isLoaded() const { return m_loaded; }

private:
    QHash<QString, Right> m_rights;
    bool m_loaded = false;
};

} // namespace armavelo
