#pragma once

namespace armavelo {

class WindowHost;

// Attaches the register windows to their entries of the main menu.
class RegisterMenu
{
public:
    static void install(WindowHost &host);
};

} // namespace armavelo
