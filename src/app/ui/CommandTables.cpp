/*
 * Builds the toolbar tables of the register and movement windows as lists of CommandButton: the
 * command, the control name, a caption with its Alt letter after "&", and an optional hint. Most
 * tables come from withFechar. It puts the edit commands, the window's printing commands, Gravar,
 * Cancelar, its navigation and Fechar in that order. produtos builds its own table with other
 * names and ends in Sair.
 */
#include "CommandTables.h"

namespace armavelo {

namespace {

using C = WindowCommand;

QList<CommandButton> navigation()
{
    // Último's caption is padded with spaces. The tooltip CommandToolbar::build derives from it
    // drops the "&" and the padding, giving "Último".
    return {{C::Primeiro, "btPrimeiro", QStringLiteral("Pri&meiro")},
            {C::Anterior, "btAnterior", QStringLiteral("An&terior")},
            {C::Proximo, "btProximo", QStringLiteral("Pró&ximo")},
            {C::Ultimo, "btUltimo", QStringLiteral(" Ú&ltimo   ")}};
}

// The movement windows keep Último before Próximo.
QList<CommandButton> movementNavigation()
{
    const QList<CommandButton> n = navigation();
    // Indexes into navigation(): 0 Primeiro, 1 Anterior, 3 Último, 2 Próximo.
    return {n.at(0), n.at(1), n.at(3), n.at(2)};
}

// Incluir, Alterar, Excluir, Procurar, then the printing commands, Gravar, Cancelar, the
// navigation and Fechar: the toolbar of the registers other than products and of the movement
// windows.
QList<CommandButton> withFechar(const QList<CommandButton> &printing, const QList<CommandButton> &moves)
{
    // Procurar takes r, so it does not share p with Im&primir in pessoas and nomes. In pedidos and
    // movimentacao, &Incluir and &Imprimir both take I.
    QList<CommandButton> t{{C::Novo, "btNovo", QStringLiteral("&Incluir")},
                           {C::Alterar, "btAltera", QStringLiteral("&Alterar")},
                           {C::Excluir, "btExclui", QStringLiteral("&Excluir")},
                           {C::Procurar, "btPesquisa", QStringLiteral("P&rocurar")}};
    t << printing;
    t << CommandButton{C::Gravar, "btGrava", QStringLiteral("&Gravar")}
      << CommandButton{C::Cancelar, "btCancela", QStringLiteral("&Cancelar")};
    t << moves;
    t << CommandButton{C::Sair, "btFechar", QStringLiteral("&Fechar")};
    return t;
}

} // namespace

QList<CommandButton> CommandTables::produtos()
{
    QList<CommandButton> t{{C::Novo, "btNovo", QStringLiteral("&Novo")},
                           {C::Alterar, "btAlterar", QStringLiteral("&Alterar")},
                           {C::Excluir, "btExcluir", QStringLiteral("&Excluir")},
                           {C::Procurar, "btProcurar", QStringLiteral("&Procurar")},
                           {C::Imprimir, "btImprimir", QStringLiteral("&Imprimir")},
                           {C::Visualizar, "btVisualizar", QStringLiteral("&Visualizar")},
                           {C::Gravar, "btGravar", QStringLiteral("&Gravar")},
                           {C::Cancelar, "btCancelar", QStringLiteral("&Cancelar")}};
    t << navigation();
    t << CommandButton{C::Sair, "btSair", QStringLiteral("&Sair")};
    return t;
}

QList<CommandButton> CommandTables::pessoas()
{
    return withFechar({{C::Imprimir, "btImprime", QStringLiteral("Im&primir")},
                       {C::Visualizar, "btVisualiza", QStringLiteral("&Visualizar")}},
                      navigation());
}

QList<CommandButton> CommandTables::empresas()
{
    // No printing commands: Procurar is followed directly by Gravar.
    return withFechar({}, navigation());
}

// Unlike the other tables, these navigation captions carry no "&", so they have no Alt letter;
// their order is Primeiro, Último, Anterior, Próximo.
QList<CommandButton> CommandTables::nomes()
{
    // Each navigation button's hint is its caption.
    return withFechar({{C::Imprimir, "btImprime", QStringLiteral("Im&primir")}},
                      {{C::Primeiro, "btPrimeiro", QStringLiteral("Primeiro"), QStringLiteral("Primeiro")},
                       {C::Ultimo, "btUltimo", QStringLiteral("Último"), QStringLiteral("Último")},
                       {C::Anterior, "btAnterior", QStringLiteral("Anterior"), QStringLiteral("Anterior")},
                       {C::Proximo, "btProximo", QStringLiteral("Próximo"), QStringLiteral("Próximo")}});
}

QList<CommandButton> CommandTables::pedidos()
{
    // pedidos and movimentacao differ only in the print button's control name: btImprimir here,
    // btnImprimir there.
    return withFechar({{C::Imprimir, "btImprimir", QStringLiteral("&Imprimir")}}, movementNavigation());
}

QList<CommandButton> CommandTables::movimentacao()
{
    return withFechar({{C::Imprimir, "btnImprimir", QStringLiteral("&Imprimir")}}, movementNavigation());
}

} // namespace armavelo
