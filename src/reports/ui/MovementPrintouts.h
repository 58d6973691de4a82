#pragma once

#include "movements/ui/MovementPrinting.h"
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
    // A stocktake's count sheet (blind, or with the system's quantity), differences or the
    // history of counts, to the preview.
    static void inventario(Session &dados, int inventario, MovementPrinting::StocktakePrintout printout);
};

} // namespace armavelo::reports
