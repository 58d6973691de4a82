#pragma once

#include <QList>
#include <QString>

namespace armavelo {

class Database;

// Writes a product's balance and average cost from its whole history (StockBalance::calcula over
// its lines), inside the caller's transaction: what every writer of movements runs for the
// products it touched.
//
// Database failures throw DatabaseError with the engine's message.
class StockLedger
{
public:
    explicit StockLedger(Database &db);

    // Recomputes Produtos.Quantidade and Produtos.Preco of the product from its whole history.
    // Runs inside the caller's transaction when there is one (as a savepoint), else in one of its
    // own; on failure the product row stays as it was. A product that does not exist is left alone.
    void RecalculaSaldo(int produtoId);
    // Each product of `produtos` once, in one transaction.
    void RecalculaSaldos(const QList<int> &produtos);

    // The statement RecalculaSaldo reads a product's history with (parameter :Prod), so that
    // measurements can time the engine's part alone.
    static const QString &ledgerQuery();

private:
    Database &m_db;
};

} // namespace armavelo
