#include "MovementMenu.h"

#include "TfrmInventario.h"
#include "TfrmMovimentacao.h"
#include "TfrmPedidos.h"
#include "TfrmReprocessa.h"
#include "app/ui/WindowHost.h"

namespace armavelo {

// The movement windows and the reprocessing; the main window refuses the two movement entries
// while no company exists.
void MovementMenu::install(WindowHost &host)
{
    host.setCommand(QStringLiteral("Entrada1"), [&host] {
        host.MostraForm(QStringLiteral("TfrmMovimentacao"), [&host] { return new TfrmMovimentacao(host); });
    });
    host.setCommand(QStringLiteral("mnuSaidas"), [&host] {
        host.MostraForm(QStringLiteral("TfrmPedidos"), [&host] { return new TfrmPedidos(host); });
    });
    host.setCommand(QStringLiteral("mnuInventario"), [&host] {
        host.MostraForm(QStringLiteral("TfrmInventario"), [&host] { return new TfrmInventario(host); });
    });
    host.setCommand(QStringLiteral("Reprocessamento1"), [&host] {
        host.MostraForm(
            QStringLiteral("TfrmReprocessa"), [&host] { return new TfrmReprocessa(host, host.hostWidget()); }, true);
    });
}

} // namespace armavelo
