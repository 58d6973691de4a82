/*
 * Binds the main menu's command names to functions that open their windows through the host's
 * MostraForm, which takes a class name and a factory lambda. The NF-e import is also handed to
 * TfrmPedidos as a plain function pointer, so that window can open the import without depending on
 * this file.
 */
#include "ExchangeMenu.h"

#include "TfrmBackup.h"
#include "TfrmExportaLumidrax.h"
#include "TfrmImportaNfe.h"
#include "TfrmImportacao.h"
#include "app/ui/WindowHost.h"
#include "movements/ui/TfrmPedidos.h"

namespace armavelo {

void ExchangeMenu::importaNfe(WindowHost &host)
{
    // qobject_cast returns null when MostraForm gives back nothing or another class, and the check
    // below then skips opening the file chooser.
    auto *window = qobject_cast<TfrmImportaNfe *>(
        host.MostraForm(QStringLiteral("TfrmImportaNfe"), [&host] { return new TfrmImportaNfe(host); }));
    // Opened empty, it asks for the files at once.
    if (window && window->notas() == 0)
        window->btAbrirClick();
}

void ExchangeMenu::install(WindowHost &host)
{
    // Every lambda captures host by reference, so the host must outlive the commands it stores.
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
    host.setCommand(QStringLiteral("ImportarNFe1"), [&host] { importaNfe(host); });
    TfrmPedidos::setImportaNfe(&ExchangeMenu::importaNfe);
}

} // namespace armavelo
