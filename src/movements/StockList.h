#pragma once

#include "app/Money.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace armavelo {

class Database;

// The stock of every product, one line each in Produto_ID order: the stored balance and average
// cost, or one company's balance summed from its movement lines (as the product window shows the
// stock per company) with the stored average cost.
class StockList
{
public:
    struct Linha
    {
        int produtoId = 0;
        QString referencia;
        QString descricao;
        double quantidade = 0; // rounded to two decimals, as balances are kept
        Money preco;
    };

    // Every product; with `empresa`, that company's balances. Nothing when `empresa` names no company.
    static std::optional<QList<Linha>> le(const Database &db, const QVariant &empresa = QVariant());

    // "Produto_ID;Referencia;Descricao;Quantidade;Preco" with a decimal point and no thousands
    // separators, the quantity with two decimals and the cost with four.
    static QString texto(const Linha &linha);
};

} // namespace armavelo
