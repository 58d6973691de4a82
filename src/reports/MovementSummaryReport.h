#pragma once

#include "Report.h"

namespace armavelo::reports {

// "Resumo da Movimentação de Produtos": every product with its balance before the period (entries
// and returns minus exits dated before the first day), the entries, returns and exits within the
// period (both days included) and the resulting total. Quotes do not count. Ordered by
// "referencia" (default) or "descricao".
class MovementSummaryReport : public Report
{
public:
    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
};

} // namespace armavelo::reports
