#include "MovementMenu.h"

#include "TfrmMovimentacao.h"
#include "TfrmPedidos.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

// The main window refuses both entries while no company exists.
void MovementMenu::install(TfrmPrincipal &principal)
{
    principal.setCommand(QStringLiteral("Entrada1"), [&principal] {
        principal.MostraForm(QStringLiteral("TfrmMovimentacao"),
                             [&principal] { return new TfrmMovimentacao(principal); });
    });
    principal.setCommand(QStringLiteral("mnuSaidas"), [&principal] {
        principal.MostraForm(QStringLiteral("TfrmPedidos"), [&principal] { return new TfrmPedidos(principal); });
    });
}

} // namespace armavelo
