#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace armavelo {

class Database;
class StockLedger;

// One write to some lines of a movement and what it does to the running state and the products'
// stored balance and cost. Made before the write: it notes where the movement stands in the ledger
// and drops those lines' state rows. Applied after it: each product is walked from the earlier of
// the two places, its line still there put at the movement's place now and its row written with
// its state, so a save costs the lines after it, not the history before it.
class LedgerChange
{
public:
    // Lines: the movement's lines of the products given. WholeMovement: all of its lines (a new
    // movement, a header changed, a movement deleted), the products being all of them.
    enum class Scope { Lines, WholeMovement };

    LedgerChange(Database &db, int movimento, QList<int> produtos, Scope scope = Scope::Lines);
    ~LedgerChange();
    LedgerChange(const LedgerChange &) = delete;
    LedgerChange &operator=(const LedgerChange &) = delete;

    // After the write, in its transaction.
    void aplica();

private:
    // The movement's header as the running state keeps its place ('' for no date or time).
    struct Lugar
    {
        QString data;
        QString hora;
        QString tipo;
    };
    // Nothing when the header is gone.
    std::optional<Lugar> lugar() const;

    Database &m_db;
    int m_movimento;
    QList<int> m_produtos;
    Scope m_scope;
    std::optional<QString> m_antes;
};

} // namespace armavelo
