#pragma once

#include "ReportDocument.h"

#include <optional>

namespace armavelo {
class SqlDialect;
class TDados;
} // namespace armavelo

namespace armavelo::reports {

// "Relatório de Clientes e Fornecedores", in the chosen order and selection; the reserved person 0
// is never listed.
class PersonListReport
{
public:
    enum class Order { Codigo, Nome };
    enum class Selection { Clientes, Fornecedores, ClientesEFornecedores, Todos };
    static const QString title;
    static const QString emptyMessage;

    static QString sql(Order order, Selection selection, const SqlDialect &dialect);
    // Nothing when no person matches (the caller shows emptyMessage).
    static std::optional<ReportDocument> run(TDados &dados, Order order, Selection selection);
};

} // namespace armavelo::reports
