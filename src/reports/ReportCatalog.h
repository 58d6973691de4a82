#pragma once

#include "ReportEntry.h"

namespace armavelo::reports {

// The table of reports that the menu, the generic report window and `armavelo-cli relatorio` read.
// Each area of reports keeps its rows in its own file.
class ReportCatalog
{
public:
    static const QList<ReportEntry> &all();
    static const ReportEntry *byName(const QString &name);
    static const ReportEntry *byMenu(const QString &menuName);
};

QList<ReportEntry> registerReportEntries(); // RegisterReportEntries.cpp
QList<ReportEntry> movementReportEntries(); // MovementReportEntries.cpp
QList<ReportEntry> stockReportEntries();    // StockReportEntries.cpp
QList<ReportEntry> auditReportEntries();    // AuditReportEntries.cpp

} // namespace armavelo::reports
