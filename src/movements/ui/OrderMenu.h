#pragma once

namespace armavelo {

class TfrmPrincipal;

// Attaches the multi-product movement window to "Movimentação (Vários Produtos)" (and so to the
// toolbar's "&Movimentações" button, which clicks that entry).
class OrderMenu
{
public:
    static void install(TfrmPrincipal &principal);
};

} // namespace armavelo
