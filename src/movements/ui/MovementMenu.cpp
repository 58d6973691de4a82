#include "MovementMenu.h"

#include "TfrmMovimentacao.h"
#include "TfrmPedidos.h"
#include "TfrmReprocessa.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

// The movement windows and the reprocessing; the main window refuses the two movement entries
// while no company exists.
void MovementMenu::install(TfrmPrincipal &principal)
{
    principal.setCommand(QStringLiteral("Entrada1"), [&principal] {
        principal.MostraForm(QStringLiteral("TfrmMovimentacao"),
                             [&principal] { return new TfrmMovimentacao(principal); });
    });
    principal.setCommand(QStringLiteral("mnuSaidas"), [&principal] {
        principal.MostraForm(QStringLiteral("TfrmPedidos"), [&principal] { return new TfrmPedidos(principal); });
    });
    principal.setCommand(QStringLiteral("Reprocessamento1"), [&principal] {
        principal.MostraForm(
            QStringLiteral("TfrmReprocessa"),
            [&principal] { return new TfrmReprocessa(principal.dados(), &principal); }, true);
    });
}

} // namespace armavelo
