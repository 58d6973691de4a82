#pragma once

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace armavelo {

class Database;
class ProductLedgerReader;
class RunningState;
class Transaction;

// Rebuilds the stored balance and average cost of every product from the whole ledger, with the
// rules of StockLedger::RecalculaSaldo (the same `StockBalance::calcula`), so a product's values never depend on
// which routine touched it last. The whole pass is one transaction: all products are rebuilt or
// none (a failure or a cancellation rolls everything back). Products go in Produto_ID order, their
// lines from one ordered read of the ledger. On a server the pass first locks every product row in
// key order, as the writers do (rather than running serializable, which a long pass under steady
// saves would lose again and again): saves of those products wait for the pass to commit, and a
// save that committed before is in what the pass reads.
//
// The pass runs at once (run) or in slices (inicia, continua, conclui), so a window can keep its
// event loop going between slices. After each product the progress function, when installed, is
// told how far the pass is; returning false cancels it. Database failures throw DatabaseError
// after the rollback, except a busy database (another workstation holding a lock a moment): the
// pass, when its transaction is the outermost one, is rolled back, says so through the retry
// notice and starts again after a pause, up to Database::maxAttempts times. `run` waits the pause
// itself; in slices the pass is Waiting, and `continua` starts it again once `espera` is over.
class StockReprocessing
{
public:
    struct Progress
    {
        int produto = 0; // products done
        int produtos = 0;
        QString referencia; // of the product just rebuilt
        QString descricao;
        qint64 linhas = 0; // ledger lines read so far
        qint64 totalLinhas = 0;
    };
    using ProgressFunction = std::function<bool(const Progress &)>;
    // Told when the pass met a busy database: the attempt about to start (2, 3...) and the pause
    // before it, in milliseconds.
    using RetryNotice = std::function<void(int attempt, int esperaMs)>;

    enum class State { Idle, Running, Waiting, Finished, Cancelled };

    explicit StockReprocessing(Database &db);
    ~StockReprocessing();
    StockReprocessing(const StockReprocessing &) = delete;
    StockReprocessing &operator=(const StockReprocessing &) = delete;

    void setProgress(ProgressFunction progress) { m_progress = std::move(progress); }
    void setRetryNotice(RetryNotice notice) { m_retryNotice = std::move(notice); }
    // What the command line and the window say of a new attempt.
    static QString retryText(int attempt);

    // The whole pass; Finished (committed) or Cancelled (rolled back).
    State run();

    // Opens the transaction and the ordered read (Running), or Waiting when the database was busy.
    State inicia();
    // Rebuilds up to `produtos` more products. Running while products are left; Finished when none
    // is (call conclui); Cancelled when the progress function asked for it (already rolled back);
    // Waiting while a pass that met a busy database waits to start again (from the first product).
    State continua(int produtos);
    // Commits the pass (after continua said Finished): Finished, or Waiting when the database was
    // busy and the pass starts again.
    State conclui();
    // Rolls back whatever the pass did so far.
    void cancela();

    State state() const { return m_state; }
    // While Waiting: the milliseconds left before the pass may start again.
    int espera() const;
    // Products rebuilt by the last finished pass.
    int reconstruidos() const { return m_done; }

private:
    void abre();
    // A failure of the pass, rolled back: Waiting when it may start again, otherwise rethrown.
    State falhou(std::exception_ptr failure);
    void reset();

    Database &m_db;
    ProgressFunction m_progress;
    RetryNotice m_retryNotice;
    std::unique_ptr<Transaction> m_transaction;
    std::unique_ptr<ProductLedgerReader> m_reader;
    std::unique_ptr<RunningState> m_runningState;
    std::optional<QSqlQuery> m_update;
    State m_state = State::Idle;
    Progress m_position;
    int m_done = 0;
    int m_attempt = 0;
    bool m_outermost = false;
    QDeadlineTimer m_retryAt;
};

} // namespace armavelo
