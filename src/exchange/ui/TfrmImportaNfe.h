#pragma once

#include "exchange/NfeImport.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace armavelo {

class DateField;
class NfeReview;
class Session;
class SharedLists;
class WindowHost;

// "Importar NF-e (XML)": the notes chosen, one at a time, with the product each line finds (F2
// chooses one, "Criar produto" makes one from the line), the factor, and the quantity and unit
// cost in our units; "Gravar" saves the note through NfeImport and shows the entry in the
// multi-product window.
class TfrmImportaNfe : public QWidget
{
    Q_OBJECT
public:
    enum Coluna {
        ColItem,
        ColCodigo,
        ColDescricao,
        ColProduto,
        ColFator,
        ColQtdeNota,
        ColUnidade,
        ColQuantidade,
        ColCusto,
        ColTotal,
        Colunas
    };

    explicit TfrmImportaNfe(WindowHost &host, QWidget *parent = nullptr);
    ~TfrmImportaNfe() override;

    // Reads these files and adds each note that can be imported (a refusal or an imported note is
    // told; a note without authorisation is asked about).
    void abre(const QStringList &files);
    int notas() const { return int(m_notas.size()); }

public Q_SLOTS:
    void btAbrirClick();
    void btGravarClick();
    void btFecharClick();
    // F2: the product of the selected line's supplier code.
    void escolheProduto();
    void criaProduto();

private:
    struct Nota;
    Nota *atual() const;
    void mostraNota();
    void mostraLinhas();
    void fatorAlterado(int row, int column);
    // The selected line's index in the note, or -1.
    int linhaAtual() const;

    WindowHost &m_host;
    Session &m_dados;
    SharedLists &m_listas;
    bool m_precoDaNota = false;
    std::vector<std::unique_ptr<Nota>> m_notas;
    bool m_preenchendo = false;

    QComboBox *m_cbNota = nullptr;
    QLabel *m_lbNumero = nullptr;
    DateField *m_txtData = nullptr;
    QLabel *m_lbFornecedor = nullptr;
    QComboBox *m_cbEmpresa = nullptr;
    QLabel *m_lbAutorizacao = nullptr;
    QLabel *m_lbChave = nullptr;
    QTableWidget *m_lvItens = nullptr;
    QPushButton *m_btProduto = nullptr;
    QPushButton *m_btCriar = nullptr;
    QLabel *m_lbTotais = nullptr;
};

} // namespace armavelo
