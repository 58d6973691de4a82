#pragma once

#include "Report.h"

namespace armavelo::reports {

// "Relação de Custo dos Produtos": every product with its quantity (entries minus exits; returns
// and quotes do not count), within the period when both dates are given, times its present average
// cost, and the total of all. Ordered by "referencia" (default) or "descricao".
class StockCostReport : public Report
{
public:
    // The period applies only when both dates are given.
    static bool hasPeriod(const ReportParameters &parameters);

    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    // The "Total" column shows as many decimals as the settings keep for prices.
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
    QString emptyMessage() const override;
};

} // namespace armavelo::reports
