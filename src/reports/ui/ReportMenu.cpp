/*
 * Registers a command for each catalog report that has a menu name; each command passes the host a
 * factory for that report's TfrmRelatorio.
 */
#include "ReportMenu.h"

#include "TfrmRelatorio.h"
#include "app/ui/WindowHost.h"
#include "reports/ReportCatalog.h"

namespace armavelo::reports {

void ReportMenu::install(WindowHost &host)
{
    for (const ReportEntry &entry : ReportCatalog::all()) {
        if (entry.menuName.isEmpty())
            continue;
        // Host and entry are captured by reference, so both must outlive the commands.
        host.setCommand(entry.menuName, [&host, &entry] {
            host.MostraForm(entry.windowName, [&host, &entry] { return new TfrmRelatorio(host, entry); });
        });
    }
}

} // namespace armavelo::reports
