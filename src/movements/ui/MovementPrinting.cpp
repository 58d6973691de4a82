/*
 * Holds the printout callbacks the program installs at start and forwards the windows' requests to
 * them. Each callback lives in a function-local static created on first use. Every forwarding call
 * first checks that its callback is set, so a request made before installation does nothing.
 */
#include "MovementPrinting.h"

namespace armavelo {

namespace {

MovementPrinting::Protocol &protocolHandler()
{
    static MovementPrinting::Protocol handler;
    return handler;
}

MovementPrinting::OrderSheet &orderSheetHandler()
{
    static MovementPrinting::OrderSheet handler;
    return handler;
}

MovementPrinting::Stocktake &stocktakeHandler()
{
    static MovementPrinting::Stocktake handler;
    return handler;
}

} // namespace

void MovementPrinting::installStocktake(Stocktake stocktake)
{
    // Installing again replaces the previous callback.
    stocktakeHandler() = std::move(stocktake);
}

void MovementPrinting::inventario(Session &dados, int inventario, StocktakePrintout printout)
{
    if (stocktakeHandler())
        stocktakeHandler()(dados, inventario, printout);
}

void MovementPrinting::install(Protocol protocol, OrderSheet orderSheet)
{
    protocolHandler() = std::move(protocol);
    orderSheetHandler() = std::move(orderSheet);
}

void MovementPrinting::protocolo(Session &dados, const ProtocolValues &valores, bool preview)
{
    if (protocolHandler())
        protocolHandler()(dados, valores, preview);
}

void MovementPrinting::pedido(Session &dados, int movimento, const QVariant &empresa)
{
    if (orderSheetHandler())
        orderSheetHandler()(dados, movimento, empresa);
}

} // namespace armavelo
