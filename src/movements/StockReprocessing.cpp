#include "StockReprocessing.h"

#include "ProductLedgerReader.h"
#include "StockBalance.h"
#include "app/Database.h"
#include "app/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace armavelo {

StockReprocessing::StockReprocessing(Database &db) : m_db(db) {}

StockReprocessing::~StockReprocessing()
{
    reset();
}

void StockReprocessing::reset()
{
    // The read stops before the rollback, which must find no statement still stepping.
    if (m_reader)
        m_reader->finish();
    m_reader.reset();
    m_update.reset();
    m_transaction.reset();
}

StockReprocessing::State StockReprocessing::run()
{
    inicia();
    const State state = continua(m_position.produtos);
    if (state == State::Finished)
        conclui();
    return state;
}

void StockReprocessing::inicia()
{
    reset();
    m_position = Progress{};
    m_done = 0;
    try {
        m_transaction = std::make_unique<Transaction>(m_db);
        // Every product row is locked (in the writers' order) before the ledger is read, so a save
        // either committed before the read or waits until the pass commits: none is undone by it.
        m_reader = std::make_unique<ProductLedgerReader>(m_db, ProductLedgerReader::Rows::Lock);
        m_position.totalLinhas = ProductLedgerReader::contaLinhas(m_db);
        m_position.produtos = m_reader->produtos();
        m_update.emplace(m_db.query());
        if (!m_update->prepare(
                QStringLiteral("UPDATE Produtos SET Quantidade = :Qtd, Preco = :Preco\nWHERE Produto_ID = :Prod")))
            throw DatabaseError(m_db.dialect().errorText(m_update->lastError()));
    } catch (...) {
        reset();
        m_state = State::Idle;
        throw;
    }
    m_state = State::Running;
}

StockReprocessing::State StockReprocessing::continua(int produtos)
{
    if (m_state != State::Running)
        return m_state;
    try {
        ProductLedgerReader::Product product;
        for (int i = 0; i < produtos; ++i) {
            if (!m_reader->next(product)) {
                m_state = State::Finished;
                return m_state;
            }
            const StockBalance::Balance result = StockBalance::calcula(product.lines);
            m_db.execPrepared(*m_update, {{QStringLiteral("Qtd"), result.quantidade},
                                          {QStringLiteral("Preco"), result.preco.toVariant()},
                                          {QStringLiteral("Prod"), product.id}});
            ++m_position.produto;
            m_position.referencia = product.referencia;
            m_position.descricao = product.descricao;
            m_position.linhas = m_reader->linhasLidas();
            if (m_progress && !m_progress(m_position)) {
                cancela();
                return m_state;
            }
        }
        if (m_position.produto >= m_position.produtos)
            m_state = State::Finished;
    } catch (...) {
        reset();
        m_state = State::Idle;
        throw;
    }
    return m_state;
}

void StockReprocessing::conclui()
{
    if (m_state != State::Finished || !m_transaction)
        return;
    m_reader.reset();
    m_update.reset();
    try {
        m_transaction->commit();
    } catch (...) {
        reset();
        m_state = State::Idle;
        throw;
    }
    m_transaction.reset();
    m_done = m_position.produto;
}

void StockReprocessing::cancela()
{
    reset();
    m_state = State::Cancelled;
}

} // namespace armavelo
