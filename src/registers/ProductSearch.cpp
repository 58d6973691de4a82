/*
 * Builds the product search statement: after a first WHERE condition, each filter that is set adds
 * one AND condition, so every filter can begin with AND.
 */
#include "ProductSearch.h"

#include "app/Money.h"

namespace armavelo {

SqlStatement ProductSearch::statement() const
{
    SqlStatement s;
    s.line(QStringLiteral("SELECT * FROM Produtos"));
    s.line(QStringLiteral("WHERE Produto_ID IS NOT NULL"));
    if (!referencia.isEmpty())
        s.like(QStringLiteral("AND Referencia LIKE "), referencia);
    if (!descricao.isEmpty())
        s.like(QStringLiteral("AND Descricao LIKE "), descricao);
    // Prices match to 4 decimal places, as money.
    auto money = [](double value) { return Money::fromDouble(value).toDouble(); };
    // Rounding through Money makes a typed 1.23456 look for the stored 1.2346.
    if (custo)
        s.compare(QStringLiteral("AND Preco = "), money(*custo));
    if (venda)
        s.compare(QStringLiteral("AND PrecoVenda = "), money(*venda));
    return s;
}

} // namespace armavelo
