#pragma once

#include "StockBalance.h"
#include "app/BatchInsert.h"
#include "app/RowStream.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

namespace armavelo {

class Database;

// The ledger's running state (table SaldosItens): for every line, the product's unrounded balance
// and average cost after it, kept at the line's place in the ledger order. A save reads the state
// before what it changed and walks only the lines after it, so its cost follows what changed, not
// the history; a full pass brings every row in line with the ledger and writes only what differs.
//
// Runs inside the caller's transaction; failures throw DatabaseError.
class RunningState
{
public:
    // A ledger line as the full passes read it: what the arithmetic takes, the line's place, and
    // its state row as stored (hasRow false when it has none).
    struct Line
    {
        int movimento = 0;
        QString data; // the header's date, '' when it has none
        QString hora; // the header's time, '' when it has none
        bool hasRow = false;
        QString dataRow;
        QString horaRow;
        QVariant saldo;
        QVariant custo;
    };

    explicit RunningState(Database &db);
    ~RunningState();
    RunningState(const RunningState &) = delete;
    RunningState &operator=(const RunningState &) = delete;

    // The columns a full read appends to its ledger columns (the line's place and its state row),
    // for a query joining `IM` (ItensMovimentacoes), `M` (Movimentacoes) and `S` (SaldosItens,
    // left-joined by `stateJoin`), in the order `lineFrom` reads them from `firstColumn` on.
    static QString stateColumns();
    static QString stateJoin();
    // The ledger order, the same on both engines (an absent date or time first).
    static QString ledgerOrder();
    static Line lineFrom(const RowStream &row, int firstColumn);

    // Brings the product's state rows in line with its whole ledger (`lines` in ledger order, `places`
    // beside them), writing only the rows that are missing or differ, and returns its balance.
    StockBalance::Balance reconcilia(int produto, const QList<StockBalance::LedgerLine> &lines,
                                     const QList<Line> &places);
    // Rows whose line is gone: the product's, or every product's.
    void removeOrfaos(std::optional<int> produto = std::nullopt);
    // Ends a full pass that left one row for each of the `linhas` lines it read: the queued rows
    // sent, and every row whose line is gone removed, searched for (a read of the whole table) only
    // when the table holds more rows than that.
    void concluiPassagem(qint64 linhas);
    // Sends rows still queued by reconcilia.
    void flush();

    // A line a save wrote again, at its place now, whose state row is not written yet.
    struct Placed
    {
        QString data;
        QString hora;
        int movimento = 0;
        StockBalance::LedgerLine line;
    };

    // After the lines of `produto` from `desde` on changed (the rows of those still there kept or
    // dropped, `novo` without one): the state before `desde` is read with the lines from there on,
    // `novo` is put at its place among them, and the rows that differ are written (`novo`'s queued
    // for `flush`). Returns the balance, or nothing when the product has no state row before
    // `desde` (never built, or nothing before): then the caller rebuilds it whole, which then costs
    // no more than the walk.
    std::optional<StockBalance::Balance> avanca(int produto, const QString &desde, const std::optional<Placed> &novo);

    // The condition a state row (of the table itself, unaliased) meets when its line is gone.
    static QString orphanCondition();

    // State rows written by this object (inserted or updated).
    qint64 escritas() const { return m_written + m_inserts.sent(); }

    // Whether two stored states are the same (a missing value never is).
    static bool sameState(const QVariant &saldo, const QVariant &custo, const StockBalance::Running &state);

private:
    QSqlQuery &prepared(std::optional<QSqlQuery> &slot, const QString &sql);
    void queue(int movimento, int produto, const QString &data, const QString &hora,
               const StockBalance::Running &state);
    void update(int movimento, int produto, const QString *data, const QString *hora,
                const StockBalance::Running &state);

    Database &m_db;
    std::optional<QSqlQuery> m_update;
    std::optional<QSqlQuery> m_updatePlace;
    std::optional<QSqlQuery> m_walk;
    BatchInsert m_inserts;
    qint64 m_written = 0;
};

} // namespace armavelo
