/*
 * Builds the SQL behind the stock-per-company grid for the product bound to :Prod. There is one
 * row per company, ordered by Empresa_ID, with the company's summed entries, exits and returns of
 * that product. Each row also carries a balance that uses the same signed quantity as the
 * program's other stock figures. The three sums come from derived tables grouped by company, and
 * the balance comes from a correlated subquery.
 */
#include "CompanyStock.h"

#include "MovementType.h"

namespace armavelo {

QString CompanyStock::estoquePorEmpresaSql()
{
    // One derived table per movement type, each summed per company; a missing sum counts as 0.
    auto sumOf = [](char type, const char *alias) {
        // Grouping by company gives each derived table at most one row per company, so the outer
        // LEFT JOINs never repeat a company.
        return QStringLiteral("SELECT M.Empresa_ID, SUM(IM.Quantidade) AS %2\n"
                              "FROM ItensMovimentacoes IM\n"
                              "LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                              "WHERE %1\n"
                              "AND IM.Produto_ID = :Prod\n"
                              "GROUP BY M.Empresa_ID")
            .arg(MovementType::isSql(QStringLiteral("M.Tipo"), type), QLatin1String(alias));
    };
    // The balance counts each type as every other stock figure does.
    const QString balance =
        QStringLiteral("(SELECT COALESCE(SUM(%1), 0)\n"
                       "FROM ItensMovimentacoes IM\n"
                       "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                       "WHERE M.Empresa_ID = E.Empresa_ID AND IM.Produto_ID = :Prod)")
            .arg(MovementType::signedQuantitySql(QStringLiteral("M.Tipo"), QStringLiteral("IM.Quantidade")));
    // %4 is evaluated once per company row through E.Empresa_ID, so a company that never moved the
    // product still appears, with balance 0 from the COALESCE.
    return QStringLiteral("SELECT E.RazaoSocial, ENT.Entrada, SAI.Saida, DEV.Devolucao, %4 AS Estoque\n"
                          "FROM ((Empresa E LEFT JOIN\n(\n%1\n) AS ENT ON E.Empresa_ID = ENT.Empresa_ID)\n"
                          "LEFT JOIN\n(\n%2\n) AS SAI ON E.Empresa_ID = SAI.Empresa_ID)\n"
                          "LEFT JOIN\n(\n%3\n) AS DEV ON E.Empresa_ID = DEV.Empresa_ID\n"
                          "ORDER BY E.Empresa_ID")
        .arg(sumOf(MovementType::Entrada, "Entrada"), sumOf(MovementType::Saida, "Saida"),
             sumOf(MovementType::Devolucao, "Devolucao"), balance);
}

} // namespace armavelo
