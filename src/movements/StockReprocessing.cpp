#include "StockReprocessing.h"

#include "ProductLedgerReader.h"
#include "RunningState.h"
#include "StockBalance.h"
#include "app/Database.h"
#include "app/Transaction.h"

#include <QSqlQuery>
#include <QThread>

#include <limits>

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
    m_runningState.reset();
    m_transaction.reset();
}

StockReprocessing::State StockReprocessing::run()
{
    inicia();
    for (;;) {
        State state = continua(std::numeric_limits<int>::max());
        if (state == State::Finished)
            state = conclui();
        if (state != State::Waiting)
            return state;
        QThread::msleep(static_cast<unsigned long>(espera()));
    }
}

StockReprocessing::State StockReprocessing::inicia()
{
    reset();
    m_done = 0;
    m_attempt = 1;
    // Only the outermost transaction can be run again; inside a caller's it fails as it is.
    m_outermost = m_db.transactionDepth() == 0;
    try {
        abre();
    } catch (...) {
        return falhou(std::current_exception());
    }
    return m_state;
}

void StockReprocessing::abre()
{
    m_position = Progress{};
    m_transaction = std::make_unique<Transaction>(m_db);
    // Every product row is locked (in the writers' order) before the ledger is read, so a save
    // either committed before the read or waits until the pass commits: none is undone by it.
    // The pass writes only the rows that differ; state rows of lines that are gone go at its end.
    m_runningState = std::make_unique<RunningState>(m_db);
    m_reader = std::make_unique<ProductLedgerReader>(m_db, ProductLedgerReader::Rows::Lock);
    m_position.totalLinhas = ProductLedgerReader::contaLinhas(m_db);
    m_position.produtos = m_reader->produtos();
    m_update.emplace(m_db.prepare(
        QStringLiteral("UPDATE Produtos SET Quantidade = :Qtd, Preco = :Preco\nWHERE Produto_ID = :Prod")));
    m_state = State::Running;
}

StockReprocessing::State StockReprocessing::falhou(std::exception_ptr failure)
{
    reset();
    m_state = State::Idle;
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseError &e) {
        if (!m_outermost || !e.transient() || m_attempt >= Database::maxAttempts)
            throw;
    }
    // Another workstation held the database: everything is rolled back and starts again later.
    const int pause = Database::retryPauseMs(m_attempt);
    ++m_attempt;
    m_retryAt.setRemainingTime(pause);
    m_state = State::Waiting;
    if (m_retryNotice)
        m_retryNotice(m_attempt, pause);
    return m_state;
}

int StockReprocessing::espera() const
{
    return m_state == State::Waiting ? int(qMax<qint64>(0, m_retryAt.remainingTime())) : 0;
}

QString StockReprocessing::retryText(int attempt)
{
    return QStringLiteral("Banco de dados ocupado por outra estação; nova tentativa (%1 de %2)...")
        .arg(attempt)
        .arg(Database::maxAttempts);
}

StockReprocessing::State StockReprocessing::continua(int produtos)
{
    if (m_state == State::Waiting) {
        if (espera() > 0)
            return m_state;
        try {
            abre();
        } catch (...) {
            return falhou(std::current_exception());
        }
    }
    if (m_state != State::Running)
        return m_state;
    try {
        ProductLedgerReader::Product product;
        for (int i = 0; i < produtos; ++i) {
            if (!m_reader->next(product)) {
                m_runningState->flush();
                m_state = State::Finished;
                return m_state;
            }
            const StockBalance::Balance result = m_runningState->reconcilia(product.id, product.lines, product.places);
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
        m_runningState->flush();
    } catch (...) {
        return falhou(std::current_exception());
    }
    return m_state;
}

StockReprocessing::State StockReprocessing::conclui()
{
    if (m_state != State::Finished || !m_transaction)
        return m_state;
    try {
        // Every line read has its one row now: more rows than lines means some lines are gone.
        m_runningState->concluiPassagem(m_reader->linhasLidas());
        m_reader.reset();
        m_update.reset();
        m_transaction->commit();
    } catch (...) {
        return falhou(std::current_exception());
    }
    m_transaction.reset();
    m_done = m_position.produto;
    return m_state;
}

void StockReprocessing::cancela()
{
    reset();
    m_state = State::Cancelled;
}

} // namespace armavelo
