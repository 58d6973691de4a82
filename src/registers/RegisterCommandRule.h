#pragma once

#include "DatasetState.h"

namespace armavelo {

// The commands every register window offers (each register names and captions them its own way).
enum class RegisterCommand {
    Novo,
    Alterar,
    Excluir,
    Procurar,
    Imprimir,
    Visualizar,
    Gravar,
    Cancelar,
    Primeiro,
    Anterior,
    Proximo,
    Ultimo,
    Sair
};

// Where a register stands: the row's state and its place in the list.
struct RegisterSituation
{
    DatasetState state = DatasetState::Browse;
    int rowCount = 0;
    bool atFirst = true;
    bool atLast = true;
};

// The one rule for the enabling of a register's commands and of its field panel, shared by all
// register windows.
class RegisterCommandRule
{
public:
    static bool enabled(RegisterCommand command, const RegisterSituation &situation);
    static bool panelEnabled(const RegisterSituation &situation);
};

} // namespace armavelo
