#pragma once

namespace armavelo {

class TfrmPrincipal;

// Attaches the stock reprocessing window to the main menu's "Reprocessamento".
class ReprocessingMenu
{
public:
    static void install(TfrmPrincipal &principal);
};

} // namespace armavelo
