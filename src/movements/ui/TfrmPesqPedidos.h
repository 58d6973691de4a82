#pragma once

#include "MovementSearchWindow.h"

namespace armavelo {

// "Pesquisa de Pedidos": finds movement headers of every type, quotes and headers without lines
// included, for the multi-product window. Choosing a row hands back its movement number in
// the host's choose call. The party it names is a supplier when the caller searches entries, a
// client otherwise.
class TfrmPesqPedidos : public MovementSearchWindow
{
    Q_OBJECT
public:
    // Whom the party field is labelled for.
    enum class Parte { Cliente, Fornecedor };

    TfrmPesqPedidos(WindowHost &host, Parte parte, QWidget *parent = nullptr);
    Parte parte() const { return m_parte; }

protected:
    SqlStatement composicao() const override;
    void preparaPesquisaPessoas(TfrmPesqPessoas *search) override;

private:
    Parte m_parte;
};

} // namespace armavelo
