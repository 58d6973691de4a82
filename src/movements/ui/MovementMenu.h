#pragma once

namespace armavelo {

class WindowHost;

// Attaches the movement windows to their entries of the main menu (the main window's company
// guard runs first).
class MovementMenu
{
public:
    static void install(WindowHost &host);
};

} // namespace armavelo
