#pragma once

#include "app/Money.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace armavelo {

class Database;

// One line of a movement as the multi-product window lists it, with its product's and sector's
// names as they stand now.
struct OrderItem
{
    int produtoId = 0;
    QString referencia;
    QString descricao;
    QString unidade;
    double quantidade = 0;
    QVariant preco; // null: empty
    QVariant setorId;
    QString setor;
    // The price and the quantity as money, multiplied and rounded to four decimals.
    Money total;
};

// The lines of one movement for its list, their totals, and the stock an exit line may draw on.
class OrderItems
{
public:
    explicit OrderItems(const Database &db);

    // The movement's lines in product order.
    QList<OrderItem> itens(int movimento) const;

    // "Total Itens": the sum of the quantities.
    static double totalItens(const QList<OrderItem> &itens);
    // "Total": the sum of quantity × price.
    static double total(const QList<OrderItem> &itens);

    // The product's stored balance without what the movement's own line of that product adds or
    // takes, so that storing that line again is checked against the stock it may really draw on.
    double saldoSemALinha(int movimento, int produto) const;

private:
    const Database &m_db;
};

} // namespace armavelo
