#pragma once

#include <QList>
#include <QString>

namespace armavelo {

// One entry of the main menu: its component name (the key of the rights in Acessos), its
// caption and the top-level menu it belongs to (empty for a top-level menu itself).
struct MenuEntry
{
    QString name;
    QString caption;
    QString parent;
    QString shortcut;
    bool isSeparator() const { return caption == QLatin1String("-"); }
    bool isSubmenu = false;
};

class MainMenuDefinition
{
public:
    static const QList<MenuEntry> &entries();
    // Entries whose windows this release does not have yet.
    static bool isAvailable(const QString &name);
};

} // namespace armavelo
