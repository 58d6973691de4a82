#pragma once

#include "StockBalance.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace armavelo {

class Database;

// Compares every product's stored balance and average cost with what the whole ledger gives under
// the rules of StockLedger::RecalculaSaldo: the check a firm runs after an import, a restore or a
// crash, with the running state of every line. Writes nothing. An empty stored value counts as 0, as
// the windows show it.
class StockCheck
{
public:
    struct Diferenca
    {
        int produtoId = 0;
        QString referencia;
        QString descricao;
        double quantidadeGravada = 0;
        double precoGravado = 0;
        StockBalance::Balance recalculado;
        // Lines whose running state row is missing, misplaced or differs from the recomputation,
        // and rows left of lines that are gone. A product with no row at all (a database upgraded
        // in place, never saved since) is not one: its rows come with its next save.
        int estadosDivergentes = 0;
    };

    explicit StockCheck(Database &db);

    // The products whose stored values differ, in Produto_ID order; throws DatabaseError.
    QList<Diferenca> confere();
    // Products compared by the last confere().
    int conferidos() const { return m_conferidos; }

private:
    Database &m_db;
    int m_conferidos = 0;
};

} // namespace armavelo
