#pragma once

#include "app/Money.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace armavelo {

// The balance and average cost arithmetic of a product's history, without the database: what
// StockLedger writes, StockReprocessing rebuilds and StockCheck compares.
//
// Movement types (Movimentacoes.Tipo) as MovementType says: entries add and re-average the cost,
// returns add, exits subtract, quotes and anything else count for nothing.
class StockBalance
{
public:
    // One line of a product's history as the arithmetic reads it; an empty price is null.
    struct LedgerLine
    {
        QString tipo;
        double quantidade = 0;
        QVariant preco;
    };
    // What the product row stores: the balance rounded to two decimals (halves away from zero)
    // and the moving average cost as money (four decimals, halves to even).
    struct Balance
    {
        double quantidade = 0;
        Money preco;
        bool operator==(const Balance &) const = default;
    };

    // The unrounded balance and average cost after a line, as the running state keeps them: folding
    // the lines one by one from the state before them gives what `calcula` gives for them all.
    struct Running
    {
        double saldo = 0;
        double custo = 0;
        bool operator==(const Running &) const = default;
    };

    // The state after `line`, from the state before it.
    static void aplica(Running &state, const LedgerLine &line);
    // What the product row stores for a running state.
    static Balance fecha(const Running &state);

    // The balance and average cost after `lines`, taken in the order given (date, time, movement).
    // Entries re-average with their price (taken as money); an entry on a negative balance takes
    // its price as the average; an entry bringing a non-negative balance to zero (judged at four
    // decimals) keeps the average, and so does one whose average no money value would hold;
    // returns and exits move the balance only; anything else counts for nothing.
    static Balance calcula(const QList<LedgerLine> &lines);

    // A stored value as money (halves to even); one that no money value can hold throws the
    // engine-style DatabaseError the windows already show.
    static Money toMoney(double value);
};

} // namespace armavelo
