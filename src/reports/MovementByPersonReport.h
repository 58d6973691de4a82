#pragma once

#include "Report.h"

namespace armavelo::reports {

// Movements per client or supplier over the period: each person's rows with their money value,
// the person's entries, returns and exits, the running net over all persons printed so far, and
// "TOTAL GERAL" (every row's value, quotes included). Frame lines stay out of a spreadsheet.
class MovementByPersonReport : public Report
{
public:
    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
    bool hidesFrameLinesInFile() const override { return true; }
};

} // namespace armavelo::reports
