#include "StockCheck.h"

#include "ProductLedgerReader.h"
#include "app/Database.h"
#include "app/Transaction.h"

namespace armavelo {

StockCheck::StockCheck(Database &db) : m_db(db) {}

QList<StockCheck::Diferenca> StockCheck::confere()
{
    // Products and ledger read under one lock, so a movement saved meanwhile cannot show as a
    // difference. Nothing is written; the transaction is rolled back when it goes.
    Transaction snapshot(m_db);
    QList<Diferenca> diferencas;
    m_conferidos = 0;
    ProductLedgerReader reader(m_db);
    ProductLedgerReader::Product product;
    while (reader.next(product)) {
        ++m_conferidos;
        const StockBalance::Balance computed = StockBalance::calcula(product.lines);
        const double quantidade = product.quantidade.toDouble();
        const double preco = product.preco.toDouble();
        if (quantidade != computed.quantidade || preco != computed.preco.toDouble())
            diferencas.append(
                Diferenca{product.id, product.referencia, product.descricao, quantidade, preco, computed});
    }
    return diferencas;
}

} // namespace armavelo
