/*
 * Lists each product's stock for export: `le` reads one row per product in Produto_ID order, and
 * `texto` turns a row into a semicolon-separated line. Without a company, `le` takes the quantity
 * and average cost stored on Produtos. With a company, it first checks that the company exists. It
 * then sums that company's movement lines into the quantity and keeps the stored average cost.
 */
#include "StockList.h"

#include "MovementType.h"
#include "app/Database.h"

#include <QSqlQuery>

namespace armavelo {

std::optional<QList<StockList::Linha>> StockList::le(const Database &db, const QVariant &empresa)
{
    // An invalid QVariant and a null one both mean every company. Only a non-null value filters by
    // company.
    const bool porEmpresa = empresa.isValid() && !empresa.isNull();
    QVariantMap params;
    QString sql;
    if (porEmpresa) {
        params.insert(QStringLiteral("Emp"), empresa);
        // An unknown company gives nullopt, which is different from an empty list of products.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Empresa WHERE Empresa_ID = :Emp"), params).toInt() == 0)
            return std::nullopt;
        // The correlated subquery's COALESCE gives 0 for a product the company never moved, so
        // every product still gets a line.
        sql = QStringLiteral("SELECT P.Produto_ID, P.Referencia, P.Descricao,\n"
                             "(SELECT COALESCE(SUM(%1), 0)\n"
                             "FROM ItensMovimentacoes IM\n"
                             "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                             "WHERE M.Empresa_ID = :Emp AND IM.Produto_ID = P.Produto_ID) AS Quantidade,\n"
                             "P.Preco\n"
                             "FROM Produtos P\n"
                             "ORDER BY P.Produto_ID")
                  .arg(MovementType::signedQuantitySql(QStringLiteral("M.Tipo"), QStringLiteral("IM.Quantidade")));
    } else {
        sql = QStringLiteral("SELECT Produto_ID, Referencia, Descricao, Quantidade, Preco\n"
                             "FROM Produtos\n"
                             "ORDER BY Produto_ID");
    }
    QList<Linha> linhas;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        Linha l;
        l.produtoId = q.value(0).toInt();
        l.referencia = q.value(1).toString();
        l.descricao = q.value(2).toString();
        // The balance is rounded to two decimals, half away from zero. For example, 2.125 becomes
        // 2.13 and -2.125 becomes -2.13.
        l.quantidade = Money::roundDouble(q.value(3).toDouble(), 2, Money::Rounding::HalfAwayFromZero);
        l.preco = Money::fromDouble(q.value(4).toDouble());
        linhas << l;
    }
    return linhas;
}

QString StockList::texto(const Linha &linha)
{
    // A zero balance reached by subtraction shows without a sign.
    const double quantidade = linha.quantidade == 0 ? 0.0 : linha.quantidade;
    // QString::number with 'f' always writes a point and no grouping, whatever the locale. For
    // example, 1234.5 becomes "1234.50".
    return QStringList{QString::number(linha.produtoId), linha.referencia, linha.descricao,
                       QString::number(quantidade, 'f', 2), linha.preco.toString(4)}
        .join(QLatin1Char(';'));
}

} // namespace armavelo
