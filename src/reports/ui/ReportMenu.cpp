#include "ReportMenu.h"

#include "TfrmRelatorio.h"
#include "reports/ReportCatalog.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo::reports {

void ReportMenu::install(TfrmPrincipal &principal)
{
    for (const ReportEntry &entry : ReportCatalog::all()) {
        if (entry.menuName.isEmpty())
            continue;
        principal.setCommand(entry.menuName, [&principal, &entry] {
            principal.MostraForm(entry.windowName,
                                 [&principal, &entry] { return new TfrmRelatorio(principal.dados(), entry); });
        });
    }
}

} // namespace armavelo::reports
