#pragma once

#include "security/MainMenuDefinition.h"

#include <QList>

class QMenuBar;

namespace armavelo {

// The entries of a window's menu bar as they stand, at every depth and in menu order (each
// submenu right after its own entry), the entries built at run time (the styles) included.
// Separators have the caption "-".
class MainMenuWalk
{
public:
    static QList<MenuEntry> entries(const QMenuBar *menuBar);
};

} // namespace armavelo
