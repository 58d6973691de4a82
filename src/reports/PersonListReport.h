#pragma once

#include "Report.h"
#include "ReportDocument.h"

#include <optional>

namespace armavelo {
class SqlDialect;
class Session;
} // namespace armavelo

namespace armavelo::reports {

// "Relatório de Clientes e Fornecedores", in the chosen order ("codigo" or "nome") and selection
// (tipo "clientes", "fornecedores", "ambos" or "todos"); the reserved person 0 is never listed.
class PersonListReport : public Report
{
public:
    enum class Order { Codigo, Nome };
    enum class Selection { Clientes, Fornecedores, ClientesEFornecedores, Todos };
    static const QString title;
    static const QString noRows;

    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
    QString emptyMessage() const override { return noRows; }

    static QString sql(Order order, Selection selection, const SqlDialect &dialect);
    // Nothing when no person matches (the caller shows the empty message).
    static std::optional<ReportDocument> run(Session &dados, Order order, Selection selection);
};

} // namespace armavelo::reports
