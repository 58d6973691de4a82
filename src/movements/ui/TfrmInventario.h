#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace armavelo {

class Stocktake;
class WindowHost;

// "Inventário": opens or chooses a count, shows the scope's products in a grid whose "Contado"
// column takes a product's count, and a scan field for a barcode reader (characters then Enter;
// "5*CODE" counts five). An unknown code beeps and is listed. Closing shows the differences and,
// when some products were not counted, lists them and asks whether they stay as they are or
// count as zero; every question goes through DialogService. The counts and the closing are
// Stocktake's.
class TfrmInventario : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmInventario(WindowHost &host, QWidget *parent = nullptr);
    ~TfrmInventario() override;

    int inventario() const;

public Q_SLOTS:
    void btAbrirClick();
    void btFecharClick();
    void btCancelarClick();
    void btArquivoClick();
    void leitura();
    void atualiza();

private:
    void leInventarios(int escolhido);
    void contadoEditado(QTableWidgetItem *item);

    WindowHost &m_host;
    std::unique_ptr<Stocktake> m_stocktake;
    QComboBox *m_cbEmpresa;
    QDateTimeEdit *m_dtMomento;
    QComboBox *m_cbInventario;
    QTableWidget *m_grid;
    QLineEdit *m_edLeitura;
    QListWidget *m_lstDesconhecidos;
    QListWidget *m_lstGrupos = nullptr;
    QListWidget *m_lstSetores = nullptr;
    QLabel *m_lblSituacao;
    QPushButton *m_btFechar;
    QPushButton *m_btCancelar;
    QPushButton *m_btArquivo = nullptr;
    bool m_preenchendo = false;
};

} // namespace armavelo
