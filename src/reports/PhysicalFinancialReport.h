#pragma once

#include "Report.h"

namespace armavelo::reports {

// "Relatório de Movimentação Física/Financeira": every product (or the one chosen) with its stock
// before the period, the entries, returns and exits within it and the stock after it, in
// quantities and in money, and the totals of the ten columns. Before the period entries and exits
// are valued at the product's present average cost and returns at their line price; within it
// entries and returns at their line price and exits at the present average cost. Quotes do not
// count. A4 landscape; ordered by "descricao" (default) or "referencia".
class PhysicalFinancialReport : public Report
{
public:
    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
};

} // namespace armavelo::reports
