#include "ReportCatalog.h"

namespace armavelo::reports {

// The movement reports of the "&Relatórios" menu.
QList<ReportEntry> movementReportEntries()
{
    return {};
}

} // namespace armavelo::reports
