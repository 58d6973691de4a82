#include "ExchangeMenu.h"

#include "TfrmBackup.h"
#include "TfrmExportaLumidrax.h"
#include "TfrmImportacao.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

void ExchangeMenu::install(TfrmPrincipal &principal)
{
    principal.setCommand(QStringLiteral("Backup1"), [&principal] {
        principal.MostraForm(
            QStringLiteral("TfrmBackup"),
            [&principal] {
                auto *window = new TfrmBackup(principal, &principal);
                // Child windows hold rows of the database a restore replaces: they close first.
                window->setBeforeRestore([&principal] { return principal.FechaJanelas(); });
                // The restored database may know other users and rights.
                window->setAfterRestore([&principal] { principal.FormCreate(); });
                return window;
            },
            true);
    });
    principal.setCommand(QStringLiteral("ExportaLumidrax1"), [&principal] {
        principal.MostraForm(QStringLiteral("TfrmExportaLumidrax"),
                             [&principal] { return new TfrmExportaLumidrax(principal); });
    });
    principal.setCommand(QStringLiteral("Importao1"), [&principal] {
        principal.MostraForm(
            QStringLiteral("TfrmImportacao"), [&principal] { return new TfrmImportacao(principal, &principal); }, true);
    });
}

} // namespace armavelo
