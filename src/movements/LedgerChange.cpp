/*
 * Keeps a movement's running-state rows in step with a write to its lines. The constructor runs
 * before the write: it notes the movement's date and deletes the SaldosItens rows in scope. aplica
 * runs after the write, in the same transaction. It reads the header again and gathers the lines
 * now present, then has StockLedger walk each product from the earlier of the old and new dates
 * and calls conclui.
 */
#include "LedgerChange.h"

#include "StockLedger.h"
#include "app/Database.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace armavelo {

LedgerChange::LedgerChange(Database &db, int movimento, QList<int> produtos, Scope scope)
    : m_db(db), m_movimento(movimento), m_produtos(std::move(produtos)), m_scope(scope)
{
    // Sorted and without duplicates, so that aplica can binary_search it and no product is walked
    // twice.
    std::sort(m_produtos.begin(), m_produtos.end());
    m_produtos.erase(std::unique(m_produtos.begin(), m_produtos.end()), m_produtos.end());
    // The date is taken before the write, because a header changed or deleted by the write would
    // lose where the movement stood.
    if (const std::optional<Lugar> antes = lugar())
        m_antes = antes->data;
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

std::optional<LedgerChange::Lugar> LedgerChange::lugar() const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT COALESCE(Data, ''), COALESCE(Hora, ''), Tipo FROM Movimentacoes "
                                           "WHERE Movimentacao_ID = :Mov"),
                            {{QStringLiteral("Mov"), m_movimento}});
    if (!q.next())
        return std::nullopt;
    return Lugar{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

void LedgerChange::aplica()
{
    const std::optional<Lugar> depois = lugar();
    // There was no header before the write and none after it, so no product's history changed.
    if (!m_antes && !depois)
        return;
    // The lines still there, at the movement's place now; their rows are written by the walk.
    QList<int> produtos = m_produtos;
    QHash<int, RunningState::Placed> novas;
    if (depois) {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT Produto_ID, Quantidade, Preco FROM ItensMovimentacoes "
                                               "WHERE Movimentacao_ID = :Mov"),
                                {{QStringLiteral("Mov"), m_movimento}});
        while (q.next()) {
            const int produto = q.value(0).toInt();
            const bool covered = std::binary_search(m_produtos.cbegin(), m_produtos.cend(), produto);
            // In Lines scope, lines of products not named kept their rows and are left alone.
            if (!covered && m_scope == Scope::Lines)
                continue;
            // The whole movement's rows were dropped: a line its caller did not name still gets one.
            if (!covered)
                produtos << produto;
            novas.insert(produto, RunningState::Placed{
                                      depois->data, depois->hora, m_movimento,
                                      StockBalance::LedgerLine{depois->tipo, q.value(1).toDouble(), q.value(2)}});
        }
    }
    // With both dates the lesser one is used, so a movement moved earlier or later is walked from
    // whichever place comes first; with only one, that one is used.
    const QString desde = m_antes && depois ? std::min(*m_antes, depois->data) : (m_antes ? *m_antes : depois->data);
    StockLedger ledger(m_db);
    for (int produto : std::as_const(produtos)) {
        const auto novo = novas.constFind(produto);
        // A product whose line is gone gets no placed line, so its walk is done without this
        // movement.
        ledger.AtualizaSaldo(produto, desde,
                             novo == novas.cend() ? std::nullopt : std::optional<RunningState::Placed>(*novo));
    }
    ledger.conclui();
}

} // namespace armavelo
