/*
 * Decides which register commands are enabled from the dataset state, the row count and the
 * cursor's position: Gravar and Cancelar need an edit in progress, every other command needs
 * Browse, and the field panel opens only while editing.
 */
#include "RegisterCommandRule.h"

namespace armavelo {

bool RegisterCommandRule::enabled(RegisterCommand command, const RegisterSituation &s)
{
    const bool browsing = s.state == DatasetState::Browse;
    switch (command) {
    case RegisterCommand::Novo:
    case RegisterCommand::Sair:
        return browsing;
    case RegisterCommand::Alterar:
    case RegisterCommand::Excluir:
    case RegisterCommand::Procurar:
    case RegisterCommand::Imprimir:
    case RegisterCommand::Visualizar:
        // These act on a current row, so they need at least one.
        return browsing && s.rowCount > 0;
    case RegisterCommand::Gravar:
    case RegisterCommand::Cancelar:
        return !browsing;
    case RegisterCommand::Primeiro:
    case RegisterCommand::Anterior:
        return browsing && !s.atFirst;
    case RegisterCommand::Proximo:
    case RegisterCommand::Ultimo:
        return browsing && !s.atLast;
    }
    return false;
}

bool RegisterCommandRule::panelEnabled(const RegisterSituation &s)
{
    return s.state != DatasetState::Browse;
}

} // namespace armavelo
