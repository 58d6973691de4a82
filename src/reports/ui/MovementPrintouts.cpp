#include "MovementPrintouts.h"

#include "PrintoutCompany.h"
#include "ReportViewer.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "reports/OrderSheetReport.h"

namespace armavelo::reports {

void MovementPrintouts::protocolo(Session &dados, const ProtocolReport::Dados &valores, bool preview)
{
    guarded([&] {
        const ReportDocument document = ProtocolReport::run(valores, ProtocolReport::copiasConfiguradas(dados.Conexao));
        if (preview)
            ReportViewer::preview(document);
        else
            ReportViewer::print(document);
    });
}

void MovementPrintouts::pedido(Session &dados, int movimento, const QVariant &empresa)
{
    guarded([&] {
        ReportViewer::preview(OrderSheetReport::run(dados.Conexao, PrintoutCompany::header(dados, empresa), movimento));
    });
}

} // namespace armavelo::reports
