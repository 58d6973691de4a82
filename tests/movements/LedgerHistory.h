#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace armavelo {
class Database;
}

namespace armavelo::test {

// Writes stock histories straight into the ledger, behind the program's back (no recomputation),
// in the short language of the ledger tests: "E 10 2.00; S 4; E 5 -" is an entry of 10 at 2.00,
// an exit of 4 and an entry of 5 without price, one day apart.
class LedgerHistory
{
public:
    explicit LedgerHistory(Database &db);

    // Company 1 and a person 1 that movements name.
    void seedParties();
    // A product with stale stored values (to see them overwritten); returns its Produto_ID.
    int addProduto(const QString &referencia, const QVariant &quantidade = 99.0, const QVariant &preco = 9.9);
    // One movement of `empresa` with one line; returns the movement number (the next free one when
    // `id` is 0).
    int addLine(int produto, const QString &tipo, double quantidade, const QVariant &preco, const QDate &data,
                const QTime &hora = QTime(10, 0), int id = 0, int empresa = 1);
    // The history of `produto`, starting on `first`.
    void add(int produto, const QString &history, const QDate &first = QDate(2023, 12, 30));

    double quantidade(int produto) const;
    double preco(int produto) const;

private:
    Database &m_db;
    int m_nextMovement = 1;
};

} // namespace armavelo::test
