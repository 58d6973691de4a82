#include "StockLedger.h"

#include "StockBalance.h"
#include "app/Database.h"
#include "app/Transaction.h"

#include <QSqlQuery>

namespace armavelo {

// Only the columns the arithmetic needs. Lines without a header count for nothing, so the inner
// join loses nothing; the movement number after date and time makes the order of lines stamped
// with the same second the same on every run.
const QString &StockLedger::ledgerQuery()
{
    static const QString sql = QStringLiteral("SELECT IM.Quantidade, IM.Preco, M.Tipo\n"
                                              "FROM ItensMovimentacoes IM\n"
                                              "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                              "WHERE IM.Produto_ID = :Prod\n"
                                              "ORDER BY M.Data, M.Hora, M.Movimentacao_ID");
    return sql;
}

StockLedger::StockLedger(Database &db) : m_db(db) {}

void StockLedger::RecalculaSaldo(int produtoId)
{
    const QVariantMap product{{QStringLiteral("Prod"), produtoId}};
    Transaction transaction(m_db);
    QList<StockBalance::LedgerLine> lines;
    {
        RowStream ledger = m_db.stream(ledgerQuery(), product);
        while (ledger.next())
            lines.append(StockBalance::LedgerLine{ledger.toString(2), ledger.toDouble(0), ledger.value(1)});
    }
    const StockBalance::Balance result = StockBalance::calcula(lines);
    m_db.exec(QStringLiteral("UPDATE Produtos SET Quantidade = :Qtd, Preco = :Preco\nWHERE Produto_ID = :Prod"),
              {{QStringLiteral("Qtd"), result.quantidade},
               {QStringLiteral("Preco"), result.preco.toVariant()},
               {QStringLiteral("Prod"), produtoId}});
    transaction.commit();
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
