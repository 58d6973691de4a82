#include "ProductLedgerReader.h"

#include "app/Database.h"

namespace armavelo {

QString ProductLedgerReader::ledgerQuery(const SqlDialect &dialect)
{
    return QStringLiteral("SELECT IM.Produto_ID, IM.Quantidade, IM.Preco, M.Tipo, %1\n"
                          "FROM ItensMovimentacoes IM\n"
                          "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                          "%2\n"
                          "ORDER BY %3, %4")
        .arg(RunningState::stateColumns(), RunningState::stateJoin(),
             dialect.wholeTableOrder(QStringLiteral("IM.Produto_ID")), RunningState::ledgerOrder());
}

qint64 ProductLedgerReader::contaLinhas(const Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toLongLong();
}

ProductLedgerReader::ProductLedgerReader(const Database &db, Rows rows)
{
    const QString select = QStringLiteral("SELECT Produto_ID, Referencia, Descricao, Quantidade, Preco\n"
                                          "FROM Produtos\n"
                                          "ORDER BY Produto_ID");
    // Where the write lock holds the whole database there is nothing more to lock.
    const QString locking = rows == Rows::Lock ? db.dialect().lockRows(select) : QString();
    QSqlQuery products = db.exec(locking.isEmpty() ? select : locking);
    while (products.next()) {
        m_products.append(Product{products.value(0).toInt(),
                                  products.value(1).toString(),
                                  products.value(2).toString(),
                                  products.value(3),
                                  products.value(4),
                                  {},
                                  {}});
    }
    // The order matches no index, so the engine sorts the whole read before the first row comes:
    // the running state rows the pass writes meanwhile are not read back by it.
    m_ledger = db.stream(ledgerQuery(db.dialect()));
    advance();
}

bool ProductLedgerReader::advance()
{
    m_lineReady = m_ledger.isActive() && m_ledger.next();
    return m_lineReady;
}

bool ProductLedgerReader::next(Product &product)
{
    if (m_nextProduct >= m_products.size()) {
        finish();
        return false;
    }
    product = std::move(m_products[m_nextProduct++]);
    // Lines of products that are gone (only possible with the foreign keys off) are passed over.
    while (m_lineReady && m_ledger.toInt(0) < product.id)
        advance();
    while (m_lineReady && m_ledger.toInt(0) == product.id) {
        product.lines.append(StockBalance::LedgerLine{m_ledger.toString(3), m_ledger.toDouble(1), m_ledger.value(2)});
        product.places.append(RunningState::lineFrom(m_ledger, 4));
        ++m_linesRead;
        advance();
    }
    return true;
}

void ProductLedgerReader::finish()
{
    m_ledger.finish();
    m_lineReady = false;
}

} // namespace armavelo
