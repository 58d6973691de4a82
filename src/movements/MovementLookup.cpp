/*
 * Answers the read-only questions that entering a movement asks of the database, each with a
 * single query or a call into Rotinas over the same Database. Nothing is cached, so every call
 * reads the current state.
 */
#include "MovementLookup.h"

#include "MovementType.h"
#include "StockBalance.h"
#include "app/Database.h"
#include "app/Rotinas.h"

#include <QSqlQuery>

namespace armavelo {

MovementLookup::MovementLookup(const Database &db) : m_db(db) {}

Money MovementLookup::UltimoPrecoEntrada(int produtoId, const QVariant &empresaId) const
{
    // Without a company no query is run.
    if (empresaId.isNull())
        return Money();
    // Only the first row is read, so no row-limit clause (each engine has its own) is needed.
    static const QString sql = QStringLiteral("SELECT IM.Preco\n"
                                              "FROM ItensMovimentacoes IM\n"
                                              "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                              "WHERE IM.Produto_ID = :Prod\n"
                                              "AND M.Empresa_ID = :Emp\n"
                                              "AND ") +
                               MovementType::isEntrySql(QStringLiteral("M.Tipo")) +
                               QStringLiteral("\nORDER BY M.Data DESC, M.Hora DESC, M.Movimentacao_ID DESC");
    // Entries are sorted newest first by date, then time, then the higher movement number. Of two
    // entries at the same moment, the one with the higher number supplies the price.
    QSqlQuery q = m_db.exec(sql, {{QStringLiteral("Prod"), produtoId}, {QStringLiteral("Emp"), empresaId}});
    // When the newest matching entry has a null price, the result is zero; the code does not fall
    // back to an older entry.
    if (!q.next() || q.value(0).isNull())
        return Money();
    return StockBalance::toMoney(q.value(0).toDouble());
}

bool MovementLookup::ExisteRequisicao(const QString &documento, const QVariant &pessoaId) const
{
    // COUNT(Documento) skips rows whose document is null, so those never count as a repeat.
    const QVariant count =
        m_db.scalar(QStringLiteral("SELECT COUNT(Documento) AS Qtd FROM Movimentacoes\nWHERE ") +
                        m_db.dialect().textEquals(QStringLiteral("Documento"), QStringLiteral(":Docto")) +
                        QStringLiteral(" AND Pessoa_ID = :Pessoa"),
                    {{QStringLiteral("Docto"), documento}, {QStringLiteral("Pessoa"), pessoaId}});
    return count.toInt() > 0;
}

int MovementLookup::proximoMovimento() const
{
    return Rotinas::ProximoCodigo(m_db, QStringLiteral("Movimentacoes"), QStringLiteral("Movimentacao_ID"));
}

bool MovementLookup::mostraEmpresa() const
{
    // Only more than one company shows the chooser; with one company, or none, it stays hidden.
    return Rotinas::QuantidadeEmpresas(m_db) > 1;
}

} // namespace armavelo
