/*
 * Deletes a company and its movements as one transaction. First it collects the products the
 * company moved and its movement ids, because the cascade removes the rows they come from. It then
 * writes each movement with its lines to the audit trail as deleted, runs the caller's removal,
 * and recomputes the collected products' balances before committing.
 */
#include "CompanyDeletion.h"

#include "MovementAudit.h"
#include "MovementService.h"
#include "StockLedger.h"
#include "app/Database.h"
#include "app/Transaction.h"

#include <QSqlQuery>

namespace armavelo {

void CompanyDeletion::exclui(Database &db, const QVariant &empresaId, const std::function<void()> &remove)
{
    Transaction transaction(db);
    const QList<int> produtos = produtosMovimentados(db, empresaId);
    // The company's movements go with it (the key cascades): the trail keeps each one with its
    // lines, as a deletion through MovementService would.
    QList<int> movimentos;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Movimentacao_ID FROM Movimentacoes WHERE Empresa_ID = :Emp "
                                             "ORDER BY Movimentacao_ID"),
                              {{QStringLiteral("Emp"), empresaId}});
        while (q.next())
            movimentos << q.value(0).toInt();
    }
    const MovementService service(db);
    const MovementAudit audit(db);
    for (int movimento : movimentos) {
        // A movement whose header cannot be read gets no trail entry.
        if (const std::optional<MovementHeader> header = service.cabecalho(movimento))
            audit.excluido(*header, service.itens(movimento));
    }
    remove();
    // Only products collected before the removal are recomputed; a company that moved products 3
    // and 7 recalculates just those two.
    StockLedger(db).RecalculaSaldos(produtos);
    transaction.commit();
}

QList<int> CompanyDeletion::produtosMovimentados(const Database &db, const QVariant &empresaId)
{
    QList<int> produtos;
    // DISTINCT lists a product once, however many lines moved it.
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT IM.Produto_ID FROM ItensMovimentacoes IM\n"
                                         "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                         "WHERE M.Empresa_ID = :Emp"),
                          {{QStringLiteral("Emp"), empresaId}});
    while (q.next())
        produtos << q.value(0).toInt();
    return produtos;
}

} // namespace armavelo
