/*
 * Binds the main window's "Reprocessamento1" command to MostraForm for the reprocessing window,
 * which is built from the main window's data and parented to it.
 */
#include "ReprocessingMenu.h"

#include "TfrmReprocessa.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

void ReprocessingMenu::install(TfrmPrincipal &principal)
{
    principal.setCommand(QStringLiteral("Reprocessamento1"), [&principal] {
        principal.MostraForm(
            QStringLiteral("TfrmReprocessa"),
            [&principal] { return new TfrmReprocessa(principal.dados(), &principal); }, true);
    });
}

} // namespace armavelo
