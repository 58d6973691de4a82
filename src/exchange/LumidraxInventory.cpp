/*
 * Builds the stock position query once, filling its two placeholders with the SQL conditions
 * MovementType gives for an entry type and for a type that subtracts, and reads its rows into
 * InventoryRow values. qrInventario binds the company and the date, reads each column by its
 * position in the SELECT list and turns stock and price into Money. A row Money refuses is set
 * aside instead of stopping the loop, and after the loop one DatabaseError lists every such row;
 * otherwise the rows come back in the order the query returns them.
 */
#include "LumidraxInventory.h"

#include "app/Database.h"
#include "movements/MovementType.h"

#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace armavelo {

// A movement adds to Entradas when its type meets the condition in %1 and to Saidas when it meets
// %2; a type meeting neither counts nowhere. The price subquery has no type condition. A movement
// without items gives a null Produto_ID, which the final A.Produto_ID > 0 drops, since NULL > 0 is
// not true.
const QString LumidraxInventory::sql =
    QStringLiteral(
        "SELECT A.Empresa_ID, E.RazaoSocial, E.CNPJ, A.Produto_ID, P.Referencia, P.Descricao, P.Unidade, "
        "COALESCE(SUM(A.Entradas), 0) - COALESCE(SUM(A.Saidas), 0) AS Estoque, V.Valor\n"
        "FROM\n"
        "(\n"
        "SELECT M.Empresa_ID, I.Produto_ID, SUM(I.Quantidade) AS Entradas, 0 AS Saidas\n"
        "FROM Movimentacoes M\n"
        "LEFT JOIN ItensMovimentacoes I ON I.Movimentacao_ID = M.Movimentacao_ID\n"
        "WHERE M.Empresa_ID = :Emp\n"
        "AND M.Data <= :Per\n"
        "AND %1\n"
        "GROUP BY M.Empresa_ID, I.Produto_ID\n"
        "\n"
        "UNION ALL\n"
        "\n"
        "SELECT M.Empresa_ID, I.Produto_ID, 0 AS Entradas, SUM(I.Quantidade) AS Saidas\n"
        "FROM Movimentacoes M\n"
        "LEFT JOIN ItensMovimentacoes I ON I.Movimentacao_ID = M.Movimentacao_ID\n"
        "WHERE M.Empresa_ID = :Emp\n"
        "AND M.Data <= :Per\n"
        "AND %2\n"
        "GROUP BY M.Empresa_ID, I.Produto_ID\n"
        ") A\n"
        "LEFT JOIN Produtos P ON A.Produto_ID = P.Produto_ID\n"
        "LEFT JOIN Empresa E ON E.Empresa_ID = A.Empresa_ID\n"
        "LEFT JOIN (\n"
        "SELECT U.Empresa_ID, U.Produto_ID, I.Preco AS Valor FROM (\n"
        "SELECT M.Empresa_ID, I.Produto_ID, MAX(M.Movimentacao_ID) AS ID\n"
        "FROM Movimentacoes M\n"
        "LEFT JOIN ItensMovimentacoes I ON M.Movimentacao_ID = I.Movimentacao_ID\n"
        "WHERE M.Empresa_ID = :Emp\n"
        "AND M.Data <= :Per\n"
        "GROUP BY M.Empresa_ID, I.Produto_ID) U\n"
        "LEFT JOIN ItensMovimentacoes I ON I.Movimentacao_ID = U.ID AND I.Produto_ID = U.Produto_ID\n"
        ") V ON V.Empresa_ID = A.Empresa_ID AND V.Produto_ID = A.Produto_ID\n"
        "WHERE A.Produto_ID > 0\n"
        "GROUP BY A.Empresa_ID, E.RazaoSocial, E.CNPJ, A.Produto_ID, P.Referencia, P.Descricao, P.Unidade, V.Valor")
        .arg(MovementType::isEntrySql(QStringLiteral("M.Tipo")), MovementType::subtractsSql(QStringLiteral("M.Tipo")));

QList<InventoryRow> LumidraxInventory::qrInventario(const Database &db, int empresa, const QDate &per)
{
    // Columns are read by index below, so the SELECT order must stay: company 0 to 2, product 3 to
    // 6, stock 7, price 8.
    QSqlQuery q = db.exec(sql, {{QStringLiteral("Emp"), empresa}, {QStringLiteral("Per"), per}});
    QList<InventoryRow> rows;
    QStringList outOfRange;
    while (q.next()) {
        InventoryRow row;
        row.empresaId = q.value(0).toInt();
        row.razaoSocial = q.value(1).toString();
        row.cnpj = q.value(2).toString();
        row.produtoId = q.value(3).toLongLong();
        row.referencia = q.value(4).toString();
        row.descricao = q.value(5).toString();
        row.unidade = q.value(6).toString();
        try {
            // Money::fromDouble throws std::range_error for a number it cannot hold; both fields
            // are tried before the row is kept.
            row.estoque = Money::fromDouble(q.value(7).toDouble());
            row.valor = Money::fromDouble(q.value(8).toDouble()); // no price stored reads as 0
        } catch (const std::range_error &) {
            // Fifteen significant digits show the refused number close to the double the database
            // returned.
            outOfRange << QStringLiteral("%1 - %2: estoque %3, valor %4")
                              .arg(row.referencia, row.descricao)
                              .arg(q.value(7).toDouble(), 0, 'g', 15)
                              .arg(q.value(8).toDouble(), 0, 'g', 15);
            // The refused row is left out, and the loop goes on so that later rows can be reported
            // too.
            continue;
        }
        rows.append(row);
    }
    // Every product whose stored values no file can carry is named, rather than the export stopping
    // at the first.
    if (!outOfRange.isEmpty())
        throw DatabaseError(QStringLiteral("Produtos com quantidade ou valor fora da faixa aceita (corrija suas "
                                           "movimentações):\n") +
                            outOfRange.join(QLatin1Char('\n')));
    return rows;
}

} // namespace armavelo
