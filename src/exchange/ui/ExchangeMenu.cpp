#include "ExchangeMenu.h"

#include "TfrmBackup.h"
#include "TfrmExportaLumidrax.h"
#include "TfrmImportacao.h"
#include "app/ui/WindowHost.h"

namespace armavelo {

void ExchangeMenu::install(WindowHost &host)
{
    host.setCommand(QStringLiteral("Backup1"), [&host] {
        host.MostraForm(
            QStringLiteral("TfrmBackup"), [&host] { return new TfrmBackup(host, host.hostWidget()); }, true);
    });
    host.setCommand(QStringLiteral("ExportaLumidrax1"), [&host] {
        host.MostraForm(QStringLiteral("TfrmExportaLumidrax"), [&host] { return new TfrmExportaLumidrax(host); });
    });
    host.setCommand(QStringLiteral("Importao1"), [&host] {
        host.MostraForm(
            QStringLiteral("TfrmImportacao"), [&host] { return new TfrmImportacao(host, host.hostWidget()); }, true);
    });
}

} // namespace armavelo
