#include "MovementPrintouts.h"

#include "ReportViewer.h"
#include "reports/OrderSheetReport.h"

namespace armavelo::reports {

void MovementPrintouts::protocolo(TDados &, const ProtocolReport::Dados &valores, bool preview)
{
    const ReportDocument document = ProtocolReport::run(valores, 1);
    if (preview)
        ReportViewer::preview(document);
    else
        ReportViewer::print(document);
}

void MovementPrintouts::pedido(TDados &dados, int movimento, const QVariant &empresa)
{
    ReportViewer::preview(OrderSheetReport::run(dados, movimento, empresa));
}

} // namespace armavelo::reports
