#include "LedgerChange.h"

#include "StockLedger.h"
#include "app/Database.h"

#include <QSqlQuery>

#include <algorithm>

namespace armavelo {

LedgerChange::LedgerChange(Database &db, int movimento, QList<int> produtos, Scope scope)
    : m_db(db), m_movimento(movimento), m_produtos(std::move(produtos)), m_scope(scope)
{
    std::sort(m_produtos.begin(), m_produtos.end());
    m_produtos.erase(std::unique(m_produtos.begin(), m_produtos.end()), m_produtos.end());
    m_antes = lugar();
    if (m_scope == Scope::WholeMovement) {
        m_db.exec(QStringLiteral("DELETE FROM SaldosItens WHERE Movimentacao_ID = :Mov"),
                  {{QStringLiteral("Mov"), m_movimento}});
        return;
    }
    for (int produto : std::as_const(m_produtos))
        m_db.exec(QStringLiteral("DELETE FROM SaldosItens WHERE Movimentacao_ID = :Mov AND Produto_ID = :Prod"),
                  {{QStringLiteral("Mov"), m_movimento}, {QStringLiteral("Prod"), produto}});
}

LedgerChange::~LedgerChange() = default;

std::optional<QString> LedgerChange::lugar() const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT COALESCE(Data, '') FROM Movimentacoes WHERE Movimentacao_ID = :Mov"),
                            {{QStringLiteral("Mov"), m_movimento}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void LedgerChange::aplica()
{
    const std::optional<QString> depois = lugar();
    // The lines still there take their rows again, without a state yet, at the movement's place.
    if (depois) {
        const QString insert =
            QStringLiteral("INSERT INTO SaldosItens (Movimentacao_ID, Produto_ID, Data, Hora)\n"
                           "SELECT IM.Movimentacao_ID, IM.Produto_ID, COALESCE(M.Data, ''), COALESCE(M.Hora, '')\n"
                           "FROM ItensMovimentacoes IM\n"
                           "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                           "WHERE IM.Movimentacao_ID = :Mov");
        if (m_scope == Scope::WholeMovement) {
            m_db.exec(insert, {{QStringLiteral("Mov"), m_movimento}});
        } else {
            for (int produto : std::as_const(m_produtos))
                m_db.exec(insert + QStringLiteral(" AND IM.Produto_ID = :Prod"),
                          {{QStringLiteral("Mov"), m_movimento}, {QStringLiteral("Prod"), produto}});
        }
    }
    if (!m_antes && !depois)
        return;
    const QString desde = m_antes && depois ? std::min(*m_antes, *depois) : (m_antes ? *m_antes : *depois);
    StockLedger ledger(m_db);
    for (int produto : std::as_const(m_produtos))
        ledger.AtualizaSaldo(produto, desde);
}

} // namespace armavelo
