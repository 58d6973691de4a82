/*
 * Decides command enabling from the dataset state and the row position. Browsing allows Novo and
 * Sair, the record commands also need at least one row, navigation needs room in its direction,
 * and Gravar and Cancelar are on only outside browsing.
 */
#include "CommandRule.h"

namespace armavelo {

bool CommandRule::enabled(WindowCommand command, const CommandSituation &s)
{
    const bool browsing = s.state == DatasetState::Browse;
    switch (command) {
    case WindowCommand::Novo:
    case WindowCommand::Sair:
        return browsing;
    case WindowCommand::Alterar:
    case WindowCommand::Excluir:
    case WindowCommand::Procurar:
    case WindowCommand::Imprimir:
    case WindowCommand::Visualizar:
        return browsing && s.rowCount > 0;
    case WindowCommand::Gravar:
    case WindowCommand::Cancelar:
        return !browsing;
    case WindowCommand::Primeiro:
    case WindowCommand::Anterior:
        return browsing && !s.atFirst;
    case WindowCommand::Proximo:
    case WindowCommand::Ultimo:
        return browsing && !s.atLast;
    }
    return false;
}

bool CommandRule::panelEnabled(const CommandSituation &s)
{
    // The field panel is enabled exactly when Gravar and Cancelar are.
    return s.state != DatasetState::Browse;
}

} // namespace armavelo
