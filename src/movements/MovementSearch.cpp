/*
 * Turns the search filters into SQL for the two movement listings. aplicaReferencia resolves a
 * typed reference into the product filter with one query. filtros appends the period, type, party
 * and document conditions that both statements share. linhas and cabecalhos each wrap these with
 * their own select list, base WHERE condition, product condition and ordering. Every filter is an
 * AND line placed after a WHERE that each statement writes first.
 */
#include "MovementSearch.h"

#include "MovementType.h"
#include "app/Database.h"

namespace armavelo {

bool MovementSearch::aplicaReferencia(const Database &db, const QString &referencia)
{
    if (referencia.isEmpty()) {
        // Returns true only when there was a product filter to remove.
        const bool had = produto.has_value();
        produto.reset();
        return had;
    }
    const SqlDialect &dialect = db.dialect();
    // The product list is ordered by description; the first match there wins.
    const QVariant found = db.scalar(
        QStringLiteral("SELECT Produto_ID FROM Produtos\nWHERE ") +
            dialect.textEquals(QStringLiteral("Referencia"), QStringLiteral(":Ref")) + QStringLiteral("\nORDER BY ") +
            dialect.textOrder(QStringLiteral("Descricao")) + QStringLiteral(", Produto_ID\nLIMIT 1"),
        {{QStringLiteral("Ref"), referencia}});
    // An unknown reference leaves the filter alone and returns false, as does a reference that
    // resolves to the product already chosen.
    if (found.isNull() || produto == found.toLongLong())
        return false;
    produto = found.toLongLong();
    return true;
}

void MovementSearch::filtros(SqlStatement &s, const SqlDialect &dialect) const
{
    // With both ends valid, one BETWEEN is used, inclusive at each end. A single valid end gives
    // >= or <=. No valid end gives no date condition.
    if (de.isValid() && ate.isValid()) {
        // The start is bound in its own statement because C++ leaves the order of function
        // arguments unspecified. This keeps the start's placeholder bound before the end's.
        const QString inicio = s.bind(de);
        s.line(QStringLiteral("AND M.Data BETWEEN %1 AND %2").arg(inicio, s.bind(ate)));
    } else if (de.isValid()) {
        s.compare(QStringLiteral("AND M.Data >= "), de);
    } else if (ate.isValid()) {
        s.compare(QStringLiteral("AND M.Data <= "), ate);
    }
    if (!tipo.isEmpty())
        s.compare(QStringLiteral("AND M.Tipo = "), tipo);
    if (pessoa)
        s.compare(QStringLiteral("AND M.Pessoa_ID = "), *pessoa);
    if (!documento.isEmpty())
        s.line(QStringLiteral("AND ") + dialect.textEquals(QStringLiteral("M.Documento"), s.bind(documento)));
}

SqlStatement MovementSearch::linhas(const SqlDialect &dialect) const
{
    SqlStatement s;
    s.line(QStringLiteral("SELECT M.Movimentacao_ID, M.Empresa_ID, M.Data, M.Hora, M.Tipo, M.Pessoa_ID, M.Documento, "
                          "M.Usuario,"));
    s.line(QStringLiteral("I.Produto_ID, I.Quantidade, I.Preco, P.Referencia, P.Descricao, PE.Nome"));
    s.line(QStringLiteral("FROM ItensMovimentacoes I"));
    s.line(QStringLiteral("LEFT JOIN Produtos P ON I.Produto_ID = P.Produto_ID"));
    s.line(QStringLiteral("LEFT JOIN Movimentacoes M ON I.Movimentacao_ID = M.Movimentacao_ID"));
    s.line(QStringLiteral("LEFT JOIN Pessoas PE ON PE.Pessoa_ID = M.Pessoa_ID"));
    // Quotes move no stock: the single-product window does not show them.
    s.line(QStringLiteral("WHERE ") + MovementType::notQuoteSql(QStringLiteral("M.Tipo")));
    filtros(s, dialect);
    // The product condition is on the line itself, so only that product's lines are listed, not
    // the other lines of the same movements.
    if (produto)
        s.compare(QStringLiteral("AND I.Produto_ID = "), *produto);
    s.line(QStringLiteral("ORDER BY M.Data, M.Hora, M.Movimentacao_ID, I.Produto_ID"));
    return s;
}

SqlStatement MovementSearch::cabecalhos(const SqlDialect &dialect) const
{
    SqlStatement s;
    s.line(QStringLiteral("SELECT M.Movimentacao_ID, M.Data, M.Hora, M.Tipo, M.Documento, P.Pessoa_ID, P.Nome"));
    s.line(QStringLiteral("FROM Movimentacoes M LEFT JOIN Pessoas P ON M.Pessoa_ID = P.Pessoa_ID"));
    // Gives the filter lines that follow, each beginning with AND, a WHERE to follow whatever
    // filters are chosen.
    s.line(QStringLiteral("WHERE M.Movimentacao_ID IS NOT NULL"));
    filtros(s, dialect);
    if (produto)
        s.compare(QStringLiteral("AND EXISTS (SELECT 1 FROM ItensMovimentacoes I WHERE I.Movimentacao_ID = "
                                 "M.Movimentacao_ID AND I.Produto_ID = "),
                  *produto)
            .line(QStringLiteral(")"));
    // No product column is in the ordering, since each header gives a single row.
    s.line(QStringLiteral("ORDER BY M.Data, M.Hora, M.Movimentacao_ID"));
    return s;
}

} // namespace armavelo
