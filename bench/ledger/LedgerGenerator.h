#pragma once

#include <QList>
#include <QString>

#include <random>

namespace armavelo {

class Database;

// Fills a database with a believable stock history: three companies, suppliers and clients, and
// products whose lines (entries, exits, returns and quotes) spread over years at drifting prices.
// The products asked for get exactly the number of lines asked; about a quarter of their
// movements carry a line of one of the other products too, as multi-product movements do.
class LedgerGenerator
{
public:
    explicit LedgerGenerator(Database &db, unsigned seed = 20261214);

    // Creates a new database in `folder` and opens it in `db`; false with `error` set on failure.
    static bool createDatabase(const QString &folder, Database &db, QString *error);

    // Years every product's history spans; 0 (the default): longer for busier products.
    void setYears(int years) { m_years = years; }

    // Writes the history in one transaction; returns the Produto_ID of each product of `lineCounts`.
    QList<int> generate(const QList<int> &lineCounts);

private:
    struct Line;

    void addReferenceRows(int products);
    QList<Line> history(int produto, int lines, int years);

    Database &m_db;
    std::mt19937 m_random;
    int m_years = 0;
};

} // namespace armavelo
