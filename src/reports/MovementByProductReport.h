#pragma once

#include "Report.h"

namespace armavelo::reports {

// Movements per product, each product with its stock before the period (SaldoAnt: entries and
// returns minus exits dated before the start, of the chosen company or of all), its entries,
// returns and exits and the balance after them. The previous balances of all listed products come
// from one grouped subquery joined to the rows.
class MovementByProductReport : public Report
{
public:
    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
};

} // namespace armavelo::reports
