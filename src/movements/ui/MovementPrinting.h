#pragma once

#include "movements/ProtocolValues.h"

#include <QVariant>

#include <functional>

namespace armavelo {

class Session;

// The printouts the movement windows offer. They are laid out by the reports, a layer above the
// movements, so the program installs them here at start; a window asks through these calls.
class MovementPrinting
{
public:
    // The protocol of the line shown, to the printer or to the preview.
    using Protocol = std::function<void(Session &dados, const ProtocolValues &valores, bool preview)>;
    // The order sheet of the movement shown (the company when the window shows one).
    using OrderSheet = std::function<void(Session &dados, int movimento, const QVariant &empresa)>;

    static void install(Protocol protocol, OrderSheet orderSheet);

    // The stocktake window's printouts, always to the preview.
    enum class StocktakePrintout { Sheet, SheetWithSystem, Differences, History };
    using Stocktake = std::function<void(Session &dados, int inventario, StocktakePrintout printout)>;
    static void installStocktake(Stocktake stocktake);
    static void inventario(Session &dados, int inventario, StocktakePrintout printout);

    // Each does nothing while nothing is installed.
    static void protocolo(Session &dados, const ProtocolValues &valores, bool preview);
    static void pedido(Session &dados, int movimento, const QVariant &empresa);
};

} // namespace armavelo
