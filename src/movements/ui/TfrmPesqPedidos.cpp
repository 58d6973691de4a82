/*
 * Builds the orders search window on MovementSearchWindow with five type choices including quotes,
 * plus one party-name column after the shared ones. The party field is labelled for a supplier or
 * a client according to the Parte given. composicao asks the shared filters for header rows rather
 * than lines. preparaPesquisaPessoas sets the person search's party type from the selected
 * movement type before that search is used.
 */
#include "TfrmPesqPedidos.h"

#include "registers/ui/TfrmPesqPessoas.h"

#include "app/Session.h"
#include "app/ui/WindowHost.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>

namespace armavelo {

namespace {

QList<MovementSearchWindow::TipoOpcao> opcoes()
{
    return {{"rbEntrada", QStringLiteral("Entrada"), QStringLiteral("E")},
            {"rbDevolucao", QStringLiteral("Devolução"), QStringLiteral("D")},
            {"rbSaida", QStringLiteral("Saída"), QStringLiteral("S")},
            {"rbOrcamento", QStringLiteral("Orçamento"), QStringLiteral("O")},
            {"rbTodos", QStringLiteral("Todos"), QString()}};
}

QString partyCaption(TfrmPesqPedidos::Parte parte)
{
    return parte == TfrmPesqPedidos::Parte::Fornecedor ? QStringLiteral("Fornecedor ( F2 - Pesquisa )")
                                                       : QStringLiteral("Cliente ( F2 - Pesquisa )");
}

} // namespace

TfrmPesqPedidos::TfrmPesqPedidos(WindowHost &host, Parte parte, QWidget *parent)
    : MovementSearchWindow(host, "frmPesqPedidos", QStringLiteral("Pesquisa de Pedidos"), 0, "lcbCliente",
                           partyCaption(parte), QStringLiteral("Requisição/Nota Fiscal"), opcoes(), 3, parent),
      m_parte(parte)
{
    rotuloPessoa()->setObjectName(QStringLiteral("lblCliente"));
    tipos()->buttons().constLast()->setChecked(true);
    setChave(QStringLiteral("Movimentacao_ID"));
    setColunas(
        colunasDoMomento() << RecordTableModel::Column{QStringLiteral("Nome"), QStringLiteral("Cliente - Fornecedor")});
}

SqlStatement TfrmPesqPedidos::composicao() const
{
    return filtros().cabecalhos(host().session().Conexao.dialect());
}

void TfrmPesqPedidos::preparaPesquisaPessoas(TfrmPesqPessoas *search)
{
    // Suppliers for entries, clients for every other choice ("Todos" too); not to be widened.
    const bool fornecedor = tipo() == QLatin1String("E");
    search->marcaTipo(!fornecedor, fornecedor);
    // The type is locked after marking, so the marked side is what the person search keeps.
    search->travaTipo();
}

} // namespace armavelo
