/*
 * Turns a live QMenuBar into the same flat MenuEntry list that MainMenuDefinition spells out by
 * hand, walking the actions depth-first so each submenu's entries follow right after it.
 */
#include "MainMenuWalk.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace armavelo {

namespace {

void walk(const QList<QAction *> &actions, const QString &parent, QList<MenuEntry> &entries)
{
    for (const QAction *action : actions) {
        MenuEntry entry;
        entry.name = action->objectName();
        entry.caption = action->isSeparator() ? QStringLiteral("-") : action->text();
        // The parent is the immediate menu's object name, which for a nested submenu is not a
        // top-level name.
        entry.parent = parent;
        entry.isSubmenu = action->menu() != nullptr;
        entries.append(entry);
        if (const QMenu *menu = action->menu())
            walk(menu->actions(), entry.name, entries);
    }
}

} // namespace

QList<MenuEntry> MainMenuWalk::entries(const QMenuBar *menuBar)
{
    QList<MenuEntry> entries;
    if (menuBar)
        walk(menuBar->actions(), QString(), entries);
    return entries;
}

} // namespace armavelo
