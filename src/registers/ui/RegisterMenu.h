#pragma once

namespace armavelo {

class TfrmPrincipal;

// Attaches the register windows to their entries of the main menu.
class RegisterMenu
{
public:
    static void install(TfrmPrincipal &principal);
};

} // namespace armavelo
