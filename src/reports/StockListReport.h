#pragma once

#include "Report.h"

namespace armavelo::reports {

// "Relação de Produtos": each product's stock counted from its movement lines (entries and returns
// in, exits out, quotes ignored), with its minimum and the quantity to buy. The choice (tipo):
// "abaixo-minimo" (stock below the minimum; with the option "ultima-entrada", a line under the
// product for each movement of its last entry date and of its last return date), "sem-estoque"
// (stock 0) or "atual" (every product, without the minimum columns). Ordered by "descricao"
// (default) or "referencia" (as numbers when every reference is one).
class StockListReport : public Report
{
public:
    static const QString abaixoMinimo;  // "abaixo-minimo"
    static const QString semEstoque;    // "sem-estoque"
    static const QString atual;         // "atual"
    static const QString ultimaEntrada; // option "ultima-entrada"

    // The last-entry lines are shown only below the minimum with the option on.
    static bool showsLastEntry(const ReportParameters &parameters);

    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
    QString emptyMessage() const override;

private:
    static QString tipo(const ReportParameters &parameters);
    static void defineBaseLayout(ReportDefinition &report, const QString &priceFormat);
    static void adaptLayout(ReportDefinition &report, const ReportParameters &parameters);
};

} // namespace armavelo::reports
