#include "StockLedger.h"

#include "RunningState.h"
#include "app/Database.h"
#include "app/Transaction.h"

#include <QSqlQuery>

namespace armavelo {

// Lines without a header count for nothing, so the inner join loses nothing; the movement number
// after date and time makes the order of lines stamped with the same second the same on every run.
const QString &StockLedger::ledgerQuery()
{
    static const QString sql =
        QStringLiteral("SELECT IM.Quantidade, IM.Preco, M.Tipo, %1\n"
                       "FROM ItensMovimentacoes IM\n"
                       "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                       "%2\n"
                       "WHERE IM.Produto_ID = :Prod\n"
                       "ORDER BY %3")
            .arg(RunningState::stateColumns(), RunningState::stateJoin(), RunningState::ledgerOrder());
    return sql;
}

StockLedger::StockLedger(Database &db) : m_db(db), m_state(std::make_unique<RunningState>(db)) {}

StockLedger::~StockLedger() = default;

void StockLedger::RecalculaSaldo(int produtoId)
{
    const QVariantMap product{{QStringLiteral("Prod"), produtoId}};
    Transaction transaction(m_db);
    QList<StockBalance::LedgerLine> lines;
    QList<RunningState::Line> places;
    {
        RowStream ledger = m_db.stream(ledgerQuery(), product);
        while (ledger.next()) {
            lines.append(StockBalance::LedgerLine{ledger.toString(2), ledger.toDouble(0), ledger.value(1)});
            places.append(RunningState::lineFrom(ledger, 3));
        }
    }
    const StockBalance::Balance result = m_state->reconcilia(produtoId, lines, places);
    m_state->flush();
    m_state->removeOrfaos(produtoId);
    grava(produtoId, result);
    transaction.commit();
}

void StockLedger::AtualizaSaldo(int produtoId, const QString &desde, const std::optional<RunningState::Placed> &novo)
{
    if (const std::optional<StockBalance::Balance> result = m_state->avanca(produtoId, desde, novo))
        grava(produtoId, *result);
    else
        RecalculaSaldo(produtoId);
}

void StockLedger::conclui()
{
    m_state->flush();
}

void StockLedger::grava(int produtoId, const StockBalance::Balance &balance)
{
    if (!m_write)
        m_write.emplace(m_db.prepare(
            QStringLiteral("UPDATE Produtos SET Quantidade = :Qtd, Preco = :Preco\nWHERE Produto_ID = :Prod")));
    m_db.execPrepared(*m_write, {{QStringLiteral("Qtd"), balance.quantidade},
                                 {QStringLiteral("Preco"), balance.preco.toVariant()},
                                 {QStringLiteral("Prod"), produtoId}});
}

void StockLedger::RecalculaSaldos(const QList<int> &produtos)
{
    Transaction transaction(m_db);
    // The products' rows, lowest key first, before their histories are read: two workstations
    // recomputing the same product wait for each other instead of writing a stale average.
    m_db.lockRows(QStringLiteral("Produtos"), QStringLiteral("Produto_ID"), produtos);
    QList<int> seen;
    for (int produto : produtos) {
        if (seen.contains(produto))
            continue;
        seen << produto;
        RecalculaSaldo(produto);
    }
    transaction.commit();
}

} // namespace armavelo
