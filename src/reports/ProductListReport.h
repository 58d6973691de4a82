#pragma once

#include "ReportDocument.h"

namespace armavelo {
class Database;
class TDados;
} // namespace armavelo

namespace armavelo::reports {

// "Relação de Produtos": every product with stock, sale price and group, under the company header.
class ProductListReport
{
public:
    enum class Order { Referencia, Descricao };
    static const QString title;

    // The ORDER BY expression: references read as whole numbers (products without one first) when
    // every reference given is one, otherwise as text.
    static QString orderBy(const Database &db, Order order);
    static ReportDocument run(TDados &dados, Order order);
};

} // namespace armavelo::reports
