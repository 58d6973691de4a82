#pragma once

#include "reports/ProtocolReport.h"

#include <QVariant>

namespace armavelo {
class TDados;
}

namespace armavelo::reports {

// The printouts the movement windows offer.
class MovementPrintouts
{
public:
    // The protocol of the line shown, to the printer or to the preview.
    static void protocolo(TDados &dados, const ProtocolReport::Dados &valores, bool preview);
    // The order sheet of the movement shown, always to the preview.
    static void pedido(TDados &dados, int movimento, const QVariant &empresa);
};

} // namespace armavelo::reports
