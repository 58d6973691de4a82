#pragma once

namespace armavelo {

class TfrmPrincipal;

// The main-menu entries of data exchange: the import of the previous edition.
class ExchangeMenu
{
public:
    static void install(TfrmPrincipal &principal);
};

} // namespace armavelo
