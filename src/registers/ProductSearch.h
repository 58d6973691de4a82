#pragma once

#include "app/SqlStatement.h"

#include <QString>

#include <optional>

namespace armavelo {

// The filters of the product search window and the statement they compose: texts match by
// prefix, prices exactly (to 4 decimal places).
struct ProductSearch
{
    QString referencia;
    QString descricao;
    std::optional<double> custo;
    std::optional<double> venda;

    SqlStatement statement() const;
};

} // namespace armavelo
