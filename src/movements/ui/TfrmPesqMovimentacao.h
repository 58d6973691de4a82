#pragma once

#include "MovementSearchWindow.h"

namespace armavelo {

// "Pesquisa de Movimentação": finds ledger lines (quotes left out) for the single-product window.
// Choosing a row hands back its movement number and, as the second key, its product.
// Besides the shared filters it has the product lookup (F2 opens the product search, Delete
// clears product and reference) and the reference field, which selects a product as it is typed.
class TfrmPesqMovimentacao : public MovementSearchWindow
{
    Q_OBJECT
public:
    explicit TfrmPesqMovimentacao(WindowHost &host, QWidget *parent = nullptr);

protected:
    SqlStatement composicao() const override;
    void devolve(int row) override;

private:
    void produtoEscolhido();
    void referenciaDigitada(const QString &text);
    void pesquisaProduto();
    void limpaProduto();

    LookupCombo *m_produto = nullptr;
    QLineEdit *m_referencia = nullptr;
    bool m_digitando = false;
};

} // namespace armavelo
