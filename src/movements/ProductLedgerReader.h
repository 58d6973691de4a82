#pragma once

#include "RunningState.h"
#include "StockBalance.h"
#include "app/RowStream.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace armavelo {

class Database;
class SqlDialect;

// Every product in Produto_ID order, each with its whole history, from one ordered read of the
// ledger (by product, date, time, movement number) instead of one query per product. Products are
// read first (a short list), so writing a product's row while the ledger is still being read
// touches no table being stepped through.
class ProductLedgerReader
{
public:
    struct Product
    {
        int id = 0;
        QString referencia;
        QString descricao;
        QVariant quantidade; // as stored
        QVariant preco;      // as stored
        QList<StockBalance::LedgerLine> lines;
        QList<RunningState::Line> places; // beside `lines`: each line's place and state row
    };

    // What the reader does to the products' rows it reads.
    enum class Rows { Read, Lock };

    // Runs the two reads; throws DatabaseError. With Rows::Lock (inside a transaction) the products
    // are locked in key order, the order every writer takes them, before the ledger is read: no
    // save is then half-way through a locked product's lines, so the ledger read afterwards is the
    // whole committed history of each one, and no save changes it until the transaction ends.
    explicit ProductLedgerReader(const Database &db, Rows rows = Rows::Read);

    // The next product with its lines; false after the last one.
    bool next(Product &product);

    int produtos() const { return int(m_products.size()); }
    // Ledger lines read so far.
    qint64 linhasLidas() const { return m_linesRead; }
    // Stops reading (before a rollback, which must find no statement still stepping).
    void finish();

    // Every line the stock counts with, in the order the arithmetic takes them, all products in
    // Produto_ID order. Lines without a header count for nothing, so the inner join loses nothing.
    // The whole ledger is scanned and sorted, not walked through the product index.
    static QString ledgerQuery(const SqlDialect &dialect);
    // How many lines the ledger holds (for progress).
    static qint64 contaLinhas(const Database &db);

private:
    bool advance();

    QList<Product> m_products;
    qsizetype m_nextProduct = 0;
    RowStream m_ledger;
    bool m_lineReady = false;
    qint64 m_linesRead = 0;
};

} // namespace armavelo
