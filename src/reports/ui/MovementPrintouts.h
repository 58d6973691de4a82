#pragma once

#include "reports/ProtocolReport.h"

#include <QVariant>

namespace armavelo {
class Session;
}

namespace armavelo::reports {

// The printouts the movement windows offer.
class MovementPrintouts
{
public:
    // The protocol of the line shown, to the printer or to the preview.
    static void protocolo(Session &dados, const ProtocolReport::Dados &valores, bool preview);
    // The order sheet of the movement shown, always to the preview.
    static void pedido(Session &dados, int movimento, const QVariant &empresa);
};

} // namespace armavelo::reports
