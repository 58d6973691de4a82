#pragma once

#include "Report.h"

namespace armavelo::reports {

// Movements by type: entries ("entrada"), exits ("saida") or all four types ("todos"), over the
// period or after the last printout mark (option "ultima-impressao"). Entries and exits carry
// running totals in the page footer (every page but the last) and "Total Geral" at the end.
class MovementByTypeReport : public Report
{
public:
    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
    std::optional<LastPrintoutMark::Tipo> lastPrintoutMark(const ReportParameters &parameters) const override;

    static LastPrintoutMark::Tipo tipo(const ReportParameters &parameters);
};

} // namespace armavelo::reports
