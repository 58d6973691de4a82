#pragma once

#include "Report.h"
#include "ReportDocument.h"

namespace armavelo {
class Database;
class Session;
} // namespace armavelo

namespace armavelo::reports {

// "Relação de Produtos": every product with stock, sale price and group, under the company header.
// Ordering "referencia" (default) or "descricao".
class ProductListReport : public Report
{
public:
    enum class Order { Referencia, Descricao };
    static const QString title;

    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
    bool printsWithoutRows() const override { return true; }

    // The ORDER BY expression: references read as whole numbers (products without one first) when
    // every reference the listed rows give is one, otherwise as text. `references` selects the
    // references of the rows to be listed (all products when empty), with its bound `values`.
    static QString orderBy(const Database &db, Order order, const QString &references = {},
                           const QVariantMap &values = {});
    static ReportDocument run(Session &dados, Order order);
};

} // namespace armavelo::reports
