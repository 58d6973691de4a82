/*
 * Runs a StockReprocessing pass from a dialog in timer-driven slices. btReprocessarClick creates
 * the pass, wires its progress and retry callbacks to the two bars and labels, starts it and runs
 * the first slice. fatia then advances the pass and re-arms the single-shot m_proxima while the
 * pass is Running or Waiting. termina stops the timer, shows the outcome and gives the buttons
 * back. The cancel button, closing the window and Esc all go through btCancelarClick, which acts
 * only while emAndamento is true.
 */
#include "TfrmReprocessa.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "movements/StockReprocessing.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace armavelo {

namespace {

// How long one slice may hold the event loop.
constexpr int sliceMilliseconds = 30;

} // namespace

TfrmReprocessa::TfrmReprocessa(WindowHost &host, QWidget *parent)
    : QDialog(parent), m_dados(host.session()), m_listas(host.lists())
{
    setObjectName(QStringLiteral("frmReprocessa"));
    setWindowTitle(QStringLiteral("Reprocessamento do Custo Médio"));
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    // Adds a caption, a progress bar and a label under it, and hands the label back through the
    // reference argument.
    auto bar = [this, layout](const QString &caption, const char *barName, const char *labelName, QLabel *&label) {
        layout->addWidget(new QLabel(caption, this));
        auto *progress = new QProgressBar(this);
        progress->setObjectName(QString::fromLatin1(barName));
        // A 0..1 range shows an empty bar; a 0..0 range would make QProgressBar show a busy
        // indicator instead.
        progress->setRange(0, 1);
        progress->setValue(0);
        layout->addWidget(progress);
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(labelName));
        layout->addWidget(label);
        return progress;
    };
    m_prgProdutos = bar(QStringLiteral("Produtos"), "prgProdutos", "lblProduto", m_lblProduto);
    m_prgMovimentacao = bar(QStringLiteral("Movimentação"), "prgMovimentacao", "lblMovimentacao", m_lblMovimentacao);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btReprocessar = new QPushButton(QStringLiteral("Reprocessar"), this);
    m_btReprocessar->setObjectName(QStringLiteral("btReprocessar"));
    m_btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_btCancelar->setObjectName(QStringLiteral("btCancelar"));
    m_btCancelar->setEnabled(false);
    buttons->addWidget(m_btReprocessar);
    buttons->addWidget(m_btCancelar);
    layout->addLayout(buttons);
    connect(m_btReprocessar, &QPushButton::clicked, this, &TfrmReprocessa::btReprocessarClick);
    connect(m_btCancelar, &QPushButton::clicked, this, &TfrmReprocessa::btCancelarClick);
    // Single-shot, so each slice decides whether and when the next one runs.
    m_proxima = new QTimer(this);
    m_proxima->setSingleShot(true);
    connect(m_proxima, &QTimer::timeout, this, &TfrmReprocessa::fatia);
}

TfrmReprocessa::~TfrmReprocessa() = default;

bool TfrmReprocessa::emAndamento() const
{
    using State = StockReprocessing::State;
    // False before the first click, when no pass exists, and after the pass has left Running and
    // Waiting.
    return m_pass && (m_pass->state() == State::Running || m_pass->state() == State::Waiting);
}

void TfrmReprocessa::btReprocessarClick()
{
    if (emAndamento())
        return;
    // A new pass replaces any finished one, releasing it.
    m_pass = std::make_unique<StockReprocessing>(m_dados.Conexao);
    m_pass->setProgress([this](const StockReprocessing::Progress &p) {
        const QLocale locale;
        // qMax(1, …) keeps the range non-empty when there are no products, so the bar never turns
        // into a busy indicator.
        m_prgProdutos->setRange(0, qMax(1, p.produtos));
        m_prgProdutos->setValue(p.produto);
        m_lblProduto->setText(p.referencia + QStringLiteral(" - ") + p.descricao);
        // QProgressBar takes int, so 64-bit line counts are capped. For example, 3,000,000,000
        // lines shows as 2147483647, while the label below still prints the full count.
        const auto bounded = [](qint64 n) { return int(qMin<qint64>(n, std::numeric_limits<int>::max())); };
        m_prgMovimentacao->setRange(0, qMax(1, bounded(p.totalLinhas)));
        m_prgMovimentacao->setValue(bounded(p.linhas));
        m_lblMovimentacao->setText(
            QStringLiteral("%1 de %2 movimentos").arg(locale.toString(p.linhas), locale.toString(p.totalLinhas)));
        return true;
    });
    // A retry shows the attempt text and restarts both bars from zero; the second argument is not
    // used.
    m_pass->setRetryNotice([this](int attempt, int) {
        m_lblMovimentacao->setText(StockReprocessing::retryText(attempt));
        m_prgProdutos->setValue(0);
        m_prgMovimentacao->setValue(0);
    });
    m_prgProdutos->setValue(0);
    m_prgMovimentacao->setValue(0);
    m_lblProduto->clear();
    m_lblMovimentacao->clear();
    m_btReprocessar->setEnabled(false);
    m_btCancelar->setEnabled(true);
    // If starting fails, termina with an empty text leaves the just-cleared labels blank and
    // re-enables "Reprocessar".
    if (!guarded([this] { m_pass->inicia(); })) {
        termina(QString());
        return;
    }
    // The first slice at once, the others after the window has had its turn.
    fatia();
}

void TfrmReprocessa::fatia()
{
    if (!emAndamento())
        return;
    using State = StockReprocessing::State;
    State state = State::Running;
    QElapsedTimer elapsed;
    elapsed.start();
    const bool ran = guarded([&] {
        do {
            // With m_porFatia set, a slice does exactly that many products in one call. With 0, it
            // calls for one product at a time until 30 ms pass or the state changes. At 8 ms per
            // product, that is four products per slice (8, 16, 24 and 32 ms).
            state = m_pass->continua(m_porFatia > 0 ? m_porFatia : 1);
        } while (state == State::Running && m_porFatia == 0 && elapsed.elapsed() < sliceMilliseconds);
        // A Finished pass still has to be concluded, and the state conclui returns decides the
        // outcome below.
        if (state == State::Finished)
            state = m_pass->conclui();
    });
    if (!ran) {
        // Any failure caught by guarded, in continua or conclui, ends the pass with this text.
        termina(QStringLiteral("Falhou: nada foi alterado."));
        return;
    }
    if (state == State::Running || state == State::Waiting) {
        // Waiting delays the next slice by the pass's espera(). Running uses 0 ms, which still
        // lets the event loop paint and handle clicks first.
        m_proxima->start(state == State::Waiting ? m_pass->espera() : 0);
        return;
    }
    if (state == State::Finished) {
        // Fills both bars, since the last progress report may stop short of the maximum.
        m_prgProdutos->setValue(m_prgProdutos->maximum());
        m_prgMovimentacao->setValue(m_prgMovimentacao->maximum());
        // Open lists (and the windows showing them) read the rebuilt balances.
        try {
            m_listas.atualizaListas();
        } catch (const DatabaseError &) {
            // The pass is stored; a list that cannot be read again now is read by its next user.
        }
        // The count comes from the pass's reconstruidos().
        termina(QStringLiteral("Concluído: %1 produto(s) reprocessado(s).").arg(m_pass->reconstruidos()));
    } else {
        // Every state other than Running, Waiting or Finished ends as cancelled.
        termina(QStringLiteral("Cancelado: nada foi alterado."));
    }
}

void TfrmReprocessa::termina(const QString &situacao)
{
    // Stopping the timer drops a slice already scheduled.
    m_proxima->stop();
    // An empty text keeps whatever the movement label shows.
    if (!situacao.isEmpty())
        m_lblMovimentacao->setText(situacao);
    m_btReprocessar->setEnabled(true);
    m_btCancelar->setEnabled(false);
}

void TfrmReprocessa::btCancelarClick()
{
    if (!emAndamento())
        return;
    m_pass->cancela();
    // Cancelling from here does not wait for another slice.
    termina(QStringLiteral("Cancelado: nada foi alterado."));
}

void TfrmReprocessa::closeEvent(QCloseEvent *event)
{
    // Closing the window in the middle takes the pass back, as "Cancelar" does.
    btCancelarClick();
    // The close goes ahead even when a pass was running, after it has been cancelled.
    QDialog::closeEvent(event);
}

void TfrmReprocessa::reject()
{
    // Esc during the pass cancels it; otherwise it closes the window.
    if (emAndamento()) {
        btCancelarClick();
        return;
    }
    // Without a running pass, Esc closes the dialog as usual.
    QDialog::reject();
}

} // namespace armavelo
