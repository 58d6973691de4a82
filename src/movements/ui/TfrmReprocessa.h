#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace armavelo {

class StockReprocessing;
class Session;
class WindowHost;
class SharedLists;

// "Reprocessamento do Custo Médio": rebuilds every product's balance and average cost from the
// ledger (StockReprocessing) with two progress bars, products and movement lines. The pass runs in
// slices between turns of the event loop, so the window keeps painting and "Cancelar" is heard;
// cancelling, closing the window or a database error rolls the whole pass back. A database another
// workstation holds a moment is waited for as the pass decides, the attempt shown under the bars.
class TfrmReprocessa : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReprocessa(WindowHost &host, QWidget *parent = nullptr);
    ~TfrmReprocessa() override;

    // Products rebuilt per slice; 0 (the default): as many as fit in a few hundredths of a second.
    void setProdutosPorFatia(int produtos) { m_porFatia = produtos; }
    bool emAndamento() const;

public Q_SLOTS:
    void btReprocessarClick();
    void btCancelarClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void fatia();
    void termina(const QString &situacao);

    Session &m_dados;
    SharedLists &m_listas;
    std::unique_ptr<StockReprocessing> m_pass;
    int m_porFatia = 0;
    QProgressBar *m_prgProdutos;
    QProgressBar *m_prgMovimentacao;
    QLabel *m_lblProduto;
    QLabel *m_lblMovimentacao;
    QPushButton *m_btReprocessar;
    QPushButton *m_btCancelar;
    // The next slice, or the next attempt after a busy database.
    QTimer *m_proxima;
};

} // namespace armavelo
