#pragma once

#include "RunningState.h"
#include "StockBalance.h"

#include <QList>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <optional>

namespace armavelo {

class Database;
// Writes a product's balance and average cost, and the running state of its lines, inside the
// caller's transaction: what every writer of movements runs for the products it touched. A save
// that knows where its change starts walks only the lines from there (AtualizaSaldo); the others
// recompute the product's whole history (RecalculaSaldo). Both give what StockBalance::calcula
// gives over the whole history.
//
// Database failures throw DatabaseError with the engine's message.
class StockLedger
{
public:
    explicit StockLedger(Database &db);
    ~StockLedger();

    // Recomputes Produtos.Quantidade and Produtos.Preco of the product from its whole history, and
    // brings its running state in line. Runs inside the caller's transaction when there is one (as
    // a savepoint), else in one of its own; on failure the product row stays as it was. A product
    // that does not exist is left alone.
    void RecalculaSaldo(int produtoId);
    // Each product of `produtos` once, in one transaction.
    void RecalculaSaldos(const QList<int> &produtos);
    // The product's lines from the date `desde` on (as the running state keeps it: '' for none)
    // changed: the rows of those still there are kept, and `novo`, the saved movement's line of
    // the product when it has one, has none yet. Walks them from the state before `desde`, or
    // recomputes the whole history when there is none. Rows may stay queued until `conclui`.
    void AtualizaSaldo(int produtoId, const QString &desde, const std::optional<RunningState::Placed> &novo);
    // Writes the state rows still queued: after the last AtualizaSaldo of a save.
    void conclui();

    // The statement RecalculaSaldo reads a product's history with (parameter :Prod); its first
    // columns are Quantidade, Preco, Tipo, the line's place and state row follow.
    static const QString &ledgerQuery();

private:
    void grava(int produtoId, const StockBalance::Balance &balance);

    Database &m_db;
    std::unique_ptr<RunningState> m_state;
    std::optional<QSqlQuery> m_write;
};

} // namespace armavelo
