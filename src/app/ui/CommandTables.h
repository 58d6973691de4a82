#pragma once

#include "CommandToolbar.h"

#include <QList>

namespace armavelo {

// The toolbars of the record windows: which commands each register and each movement window
// offers, with its own names and captions.
class CommandTables
{
public:
    static QList<CommandButton> produtos();
    static QList<CommandButton> pessoas();
    static QList<CommandButton> empresas();
    static QList<CommandButton> nomes();
    // A header with its lines.
    static QList<CommandButton> pedidos();
    // One product at a time (its print button's drop-down holds the preview).
    static QList<CommandButton> movimentacao();
};

} // namespace armavelo
