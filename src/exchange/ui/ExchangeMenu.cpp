#include "ExchangeMenu.h"

#include "TfrmImportacao.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

void ExchangeMenu::install(TfrmPrincipal &principal)
{
    principal.setCommand(QStringLiteral("Importao1"), [&principal] {
        principal.MostraForm(
            QStringLiteral("TfrmImportacao"),
            [&principal] { return new TfrmImportacao(principal.dados(), &principal); }, true);
    });
}

} // namespace armavelo
