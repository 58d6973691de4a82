#pragma once

#include "SearchWindow.h"

namespace armavelo {

// "Pesquisa de Produtos": reference, description, cost and sale price filters; every change
// searches again.
class TfrmPesqProd : public SearchWindow
{
    Q_OBJECT
public:
    explicit TfrmPesqProd(WindowHost &host, QWidget *parent = nullptr);

    QLineEdit *txtReferencia() const { return m_referencia; }
    QLineEdit *txtDescricao() const { return m_descricao; }
    QLineEdit *txtCusto() const { return m_custo; }
    QLineEdit *txtVenda() const { return m_venda; }

protected:
    SqlStatement composicao() const override;

private:
    QLineEdit *m_referencia;
    QLineEdit *m_descricao;
    QLineEdit *m_custo;
    QLineEdit *m_venda;
};

} // namespace armavelo
