#include "MovementPrintouts.h"

#include "ReportViewer.h"
#include "app/DatabaseError.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "reports/OrderSheetReport.h"

namespace armavelo::reports {

namespace {

template <typename Run> void guarded(Run run)
{
    try {
        run();
    } catch (const DatabaseError &e) {
        DialogService::instance().error(QStringLiteral("Erro"), e.message());
    }
}

} // namespace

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
    guarded([&] { ReportViewer::preview(OrderSheetReport::run(dados, movimento, empresa)); });
}

} // namespace armavelo::reports
