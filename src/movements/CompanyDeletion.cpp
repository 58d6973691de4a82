#include "CompanyDeletion.h"

#include "StockLedger.h"
#include "app/Database.h"
#include "app/Transaction.h"

#include <QSqlQuery>

namespace armavelo {

void CompanyDeletion::exclui(Database &db, const QVariant &empresaId, const std::function<void()> &remove)
{
    Transaction transaction(db);
    const QList<int> produtos = produtosMovimentados(db, empresaId);
    remove();
    StockLedger(db).RecalculaSaldos(produtos);
    transaction.commit();
}

QList<int> CompanyDeletion::produtosMovimentados(const Database &db, const QVariant &empresaId)
{
    QList<int> produtos;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT IM.Produto_ID FROM ItensMovimentacoes IM\n"
                                         "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                         "WHERE M.Empresa_ID = :Emp"),
                          {{QStringLiteral("Emp"), empresaId}});
    while (q.next())
        produtos << q.value(0).toInt();
    return produtos;
}

} // namespace armavelo
