#pragma once

namespace armavelo {

class TfrmPrincipal;

// Attaches the backup window and the accounting export to their entries of the main menu.
class ExchangeMenu
{
public:
    static void install(TfrmPrincipal &principal);
};

} // namespace armavelo
