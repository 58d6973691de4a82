#pragma once

#include "Report.h"

namespace armavelo::reports {

// Movements per client or supplier and product (quotes left out), with quantity and money totals
// seen from the person: what went out to the person counts positive, what came in negative. The
// list choice ("fornecedores", "clientes", "todos") only names the person header.
class MovementByPersonProductReport : public Report
{
public:
    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
    bool hidesFrameLinesInFile() const override { return true; }
};

} // namespace armavelo::reports
