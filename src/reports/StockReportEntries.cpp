#include "ReportCatalog.h"

namespace armavelo::reports {

// The stock position reports.
QList<ReportEntry> stockReportEntries()
{
    return {};
}

} // namespace armavelo::reports
