#include "MovementMenu.h"

#include "TfrmMovimentacao.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

void MovementMenu::install(TfrmPrincipal &principal)
{
    principal.setCommand(QStringLiteral("Entrada1"), [&principal] {
        principal.MostraForm(QStringLiteral("TfrmMovimentacao"),
                             [&principal] { return new TfrmMovimentacao(principal); });
    });
}

} // namespace armavelo
