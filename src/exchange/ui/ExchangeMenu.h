#pragma once

namespace armavelo {

class WindowHost;

// Attaches the backup window, the accounting export, the import of the previous edition and the
// NF-e import to their entries of the main menu.
class ExchangeMenu
{
public:
    static void install(WindowHost &host);
    // Opens the NF-e import (its menu entry, and the multi-product window's button).
    static void importaNfe(WindowHost &host);
};

} // namespace armavelo
