#include "TfrmPesqPedidos.h"

#include "app/TDados.h"
#include "shell/ui/TfrmPrincipal.h"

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

QString partyCaption(const QString &telaPesquisa)
{
    return telaPesquisa == QLatin1String("Entradas") ? QStringLiteral("Fornecedor ( F2 - Pesquisa )")
                                                     : QStringLiteral("Cliente ( F2 - Pesquisa )");
}

} // namespace

TfrmPesqPedidos::TfrmPesqPedidos(TfrmPrincipal &principal, QWidget *parent)
    : MovementSearchWindow(principal, "frmPesqPedidos", QStringLiteral("Pesquisa de Pedidos"), 0, "lcbCliente",
                           partyCaption(principal.TelaPesquisa), QStringLiteral("Requisição/Nota Fiscal"), opcoes(), 3,
                           parent)
{
    rotuloPessoa()->setObjectName(QStringLiteral("lblCliente"));
    tipos()->buttons().constLast()->setChecked(true);
    setChave(QStringLiteral("Movimentacao_ID"));
    setColunas(
        colunasDoMomento() << RecordTableModel::Column{QStringLiteral("Nome"), QStringLiteral("Cliente - Fornecedor")});
}

SqlStatement TfrmPesqPedidos::composicao() const
{
    return filtros().cabecalhos(principal().dados().Conexao.dialect());
}

void TfrmPesqPedidos::preparaPesquisaPessoas(QWidget *search)
{
    // Suppliers for entries, clients for every other choice ("Todos" too); not to be widened.
    const bool fornecedor = tipo() == QLatin1String("E");
    auto *cliente = search->findChild<QCheckBox *>(QStringLiteral("chkCliente"));
    auto *outro = search->findChild<QCheckBox *>(QStringLiteral("chkFornecedor"));
    if (!cliente || !outro)
        return;
    cliente->setChecked(!fornecedor);
    outro->setChecked(fornecedor);
    cliente->parentWidget()->setEnabled(false);
}

} // namespace armavelo
