#include "OrderMenu.h"

#include "TfrmPedidos.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

void OrderMenu::install(TfrmPrincipal &principal)
{
    // The main window refuses the entry while no company exists.
    principal.setCommand(QStringLiteral("mnuSaidas"), [&principal] {
        principal.MostraForm(QStringLiteral("TfrmPedidos"), [&principal] { return new TfrmPedidos(principal); });
    });
}

} // namespace armavelo
