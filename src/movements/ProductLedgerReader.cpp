#include "ProductLedgerReader.h"

#include "app/Database.h"

namespace armavelo {

const QString &ProductLedgerReader::ledgerQuery()
{
    static const QString sql = QStringLiteral("SELECT IM.Produto_ID, IM.Quantidade, IM.Preco, M.Tipo, %1\n"
                                              "FROM ItensMovimentacoes IM\n"
                                              "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                              "%2\n"
                                              "ORDER BY IM.Produto_ID, %3")
                                   .arg(RunningState::stateColumns(), RunningState::stateJoin(),
                                        RunningState::ledgerOrder());
    return sql;
}

qint64 ProductLedgerReader::contaLinhas(const Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toLongLong();
}

ProductLedgerReader::ProductLedgerReader(const Database &db, Rows rows, const std::function<void()> &beforeLedger)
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
    if (beforeLedger)
        beforeLedger();
    m_ledger = db.exec(ledgerQuery());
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
    while (m_lineReady && m_ledger.value(0).toInt() < product.id)
        advance();
    while (m_lineReady && m_ledger.value(0).toInt() == product.id) {
        product.lines.append(
            StockBalance::LedgerLine{m_ledger.value(3).toString(), m_ledger.value(1).toDouble(), m_ledger.value(2)});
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
