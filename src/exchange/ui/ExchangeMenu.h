#pragma once

namespace armavelo {

class WindowHost;

// Attaches the backup window, the accounting export and the import of the previous edition to
// their entries of the main menu.
class ExchangeMenu
{
public:
    static void install(WindowHost &host);
};

} // namespace armavelo
