#pragma once

#include "MovementSearchWindow.h"

namespace armavelo {

// "Pesquisa de Pedidos": finds movement headers of every type, quotes and headers without lines
// included, for the multi-product window. Choosing a row hands back its movement number in
// RetornoPesq. The party is a supplier when the caller searches entries (TelaPesquisa
// "Entradas"), a client otherwise.
class TfrmPesqPedidos : public MovementSearchWindow
{
    Q_OBJECT
public:
    explicit TfrmPesqPedidos(TfrmPrincipal &principal, QWidget *parent = nullptr);

protected:
    SqlStatement composicao() const override;
    void preparaPesquisaPessoas(QWidget *search) override;
};

} // namespace armavelo
