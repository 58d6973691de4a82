#pragma once

#include "MovementService.h"

#include <QList>
#include <QString>

#include <optional>

namespace armavelo {

class Database;

// The ledger as the single-product window browses it: every line of a movement that is not a
// quote, with its header, in date order, and the row shown. A movement with several lines shows
// as several rows. Read-only: movements are written through MovementService.
class MovementLineBrowser
{
public:
    struct Row
    {
        MovementHeader header;
        MovementLine line;
    };

    explicit MovementLineBrowser(Database &db);

    // The browsing statement. Lines of the same second come in movement and product order, so
    // the rows keep their places from one reading to the next.
    static const QString &sql();

    // Re-reads the rows and shows none until the next move. Throws DatabaseError.
    void reload();

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The row shown; null when there is none.
    const Row *current() const;
    int position() const { return m_position; }
    bool atFirst() const { return m_position <= 0; }
    bool atLast() const { return m_position < 0 || m_position >= count() - 1; }

    void first();
    void prior();
    void next();
    void last();
    // Shows the first row of `movimento` (its line of `produto` when given); false, and the row
    // shown unchanged, when there is none.
    bool locate(int movimento, std::optional<int> produto = std::nullopt);

private:
    Database &m_db;
    QList<Row> m_rows;
    int m_position = -1;
};

} // namespace armavelo
