#pragma once

#include "DatasetState.h"

namespace armavelo {

// The commands of a record window, a register or a movement window (each names and captions them
// its own way).
enum class WindowCommand {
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

// Where a record window stands: the row's state and its place in the list.
struct CommandSituation
{
    DatasetState state = DatasetState::Browse;
    int rowCount = 0;
    bool atFirst = true;
    bool atLast = true;
};

// The one rule for the enabling of a record window's commands and of its field panel, shared by the
// register and the movement windows.
class CommandRule
{
public:
    static bool enabled(WindowCommand command, const CommandSituation &situation);
    static bool panelEnabled(const CommandSituation &situation);
};

} // namespace armavelo
