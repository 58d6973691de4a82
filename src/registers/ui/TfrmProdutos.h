#pragma once

#include "RegisterWindow.h"

class QGroupBox;
class QTableView;

namespace armavelo {

class RecordTableModel;

// "Cadastro de Produtos": sale price and margin follow each other as the user types, the stock
// can be typed as whole packages, the reference must not repeat, the GTIN and NCM (kept in a
// table of their own, ProductCodes) are checked and saved with the row, and the stock per company
// is listed under the fields when there is more than one company.
class TfrmProdutos : public RegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmProdutos(WindowHost &host, QWidget *parent = nullptr);

    // The statement of the stock per company (parameter :Prod), counted from the movements, which
    // the registers do not read themselves: installed from above (CompanyStock). Without one the
    // list stays empty.
    static void setEstoquePorEmpresa(const QString &sql);

    QLineEdit *txtPacote() const { return m_pacote; }
    QGroupBox *gbEstoque() const { return m_estoque; }
    RecordTableModel *estoquePorEmpresa() const { return m_estoqueModel; }

public Q_SLOTS:
    // Saves the row and the product's codes (GTIN, NCM) as one change.
    bool gravar() override;

protected:
    bool antesDeGravar() override;
    void depoisDeMover() override;
    QVariant procurar() override;

private:
    bool verificaReferencia();
    void verificaPacote();
    void txtPercLucroChange(const QString &text);
    void txtPrecoVendaChange(const QString &text);
    void txtPacoteChange(const QString &text);

    QLineEdit *m_referencia;
    QLineEdit *m_percLucro;
    QLineEdit *m_pacote;
    QLineEdit *m_gtin;
    QLineEdit *m_ncm;
    // The product whose codes the two fields show.
    QVariant m_codigosDe;
    QGroupBox *m_estoque;
    QTableView *m_estoqueGrid;
    RecordTableModel *m_estoqueModel;
};

} // namespace armavelo
