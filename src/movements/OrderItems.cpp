/*
 * Reads a movement's lines with their product's and sector's current names for the window's list,
 * and sums them. It also computes the stock an exit line may draw on. saldoSemALinha builds its
 * SQL from MovementType, so each type's sign matches the ledger's.
 */
#include "OrderItems.h"

#include "MovementType.h"
#include "app/Database.h"

#include <QSqlQuery>

#include <stdexcept>

namespace armavelo {

OrderItems::OrderItems(const Database &db) : m_db(db) {}

QList<OrderItem> OrderItems::itens(int movimento) const
{
    // The LEFT JOINs keep a line whose product or sector row is missing, showing its names empty.
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT IM.Produto_ID, P.Referencia, P.Descricao, P.Unidade, IM.Quantidade, IM.Preco, "
                                 "IM.Setor_ID, S.Nome\n"
                                 "FROM ItensMovimentacoes IM\n"
                                 "LEFT JOIN Produtos P ON P.Produto_ID = IM.Produto_ID\n"
                                 "LEFT JOIN Setores S ON S.Setor_ID = IM.Setor_ID\n"
                                 "WHERE IM.Movimentacao_ID = :Movimentacao\n"
                                 "ORDER BY IM.Produto_ID"),
                  {{QStringLiteral("Movimentacao"), movimento}});
    QList<OrderItem> itens;
    while (q.next()) {
        OrderItem item;
        item.produtoId = q.value(0).toInt();
        item.referencia = q.value(1).toString();
        item.descricao = q.value(2).toString();
        item.unidade = q.value(3).toString();
        item.quantidade = q.value(4).toDouble();
        // A null price stays null so the list can show it empty, while the total below treats it
        // as 0.
        item.preco = q.value(5).isNull() ? QVariant() : QVariant(q.value(5).toDouble());
        item.setorId = q.value(6).isNull() ? QVariant() : QVariant(q.value(6).toInt());
        item.setor = q.value(7).toString();
        // An empty price counts as 0; a value beyond the money range shows as 0 rather than failing the list.
        try {
            item.total =
                Money::fromDouble(item.preco.toDouble()).multiplied(Money::fromDouble(item.quantidade).toDouble());
        } catch (const std::range_error &) {
            item.total = Money();
        }
        itens.append(item);
    }
    return itens;
}

double OrderItems::totalItens(const QList<OrderItem> &itens)
{
    double sum = 0;
    for (const OrderItem &item : itens)
        sum += item.quantidade;
    return sum;
}

double OrderItems::total(const QList<OrderItem> &itens)
{
    double sum = 0;
    // A null price reads as 0, so a line without a price adds nothing; the sum is taken in double
    // from the prices, not from the rounded Money totals.
    for (const OrderItem &item : itens)
        sum += item.quantidade * item.preco.toDouble();
    return sum;
}

double OrderItems::saldoSemALinha(int movimento, int produto) const
{
    // The stored balance minus the signed quantity of this movement's own line, e.g. stored 10
    // with the movement an exit holding 4 gives 10 - (-4) = 14; with movimento 0 or no such line
    // the subquery is null, COALESCE makes it 0, and the result is 10, while a null stored
    // quantity counts as 0.
    return m_db
        .scalar(QStringLiteral("SELECT COALESCE(P.Quantidade, 0) - COALESCE((SELECT ") +
                    MovementType::signedQuantitySql(QStringLiteral("M.Tipo"), QStringLiteral("IM.Quantidade")) +
                    QStringLiteral("\nFROM ItensMovimentacoes IM\n"
                                   "JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                   "WHERE IM.Movimentacao_ID = :Movimentacao AND IM.Produto_ID = P.Produto_ID), 0)\n"
                                   "FROM Produtos P\n"
                                   "WHERE P.Produto_ID = :Prod"),
                {{QStringLiteral("Movimentacao"), movimento}, {QStringLiteral("Prod"), produto}})
        .toDouble();
}

} // namespace armavelo
