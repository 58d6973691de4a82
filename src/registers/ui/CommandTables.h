#pragma once

#include "RegisterWindow.h"

#include <QList>

namespace armavelo {

// The toolbars of the registers: which commands each offers, with its own names and captions.
class CommandTables
{
public:
    static QList<CommandButton> produtos();
    static QList<CommandButton> pessoas();
    static QList<CommandButton> empresas();
    static QList<CommandButton> nomes();
};

} // namespace armavelo
