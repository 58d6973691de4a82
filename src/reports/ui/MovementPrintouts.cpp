/*
 * Opens the movement windows' printouts, each built and shown inside guarded. Protocol and order
 * sheet take their data from the session's connection; stocktake printouts first look up the
 * stocktake's company so that the header matches it.
 */
#include "MovementPrintouts.h"

#include "PrintoutCompany.h"
#include "ReportViewer.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "reports/OrderSheetReport.h"
#include "reports/StocktakeReport.h"

namespace armavelo::reports {

void MovementPrintouts::protocolo(Session &dados, const ProtocolReport::Dados &valores, bool preview)
{
    guarded([&] {
        // The number of copies comes from the configuration read through the session's connection.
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

void MovementPrintouts::inventario(Session &dados, int inventario, MovementPrinting::StocktakePrintout printout)
{
    guarded([&] {
        Database &db = dados.Conexao;
        // An unknown stocktake gives a scalar that PrintoutCompany ignores when it is invalid or
        // null, leaving the session's current company.
        const QVariant empresa =
            db.scalar(QStringLiteral("SELECT Empresa_ID FROM Inventarios WHERE Inventario_ID = :I"),
                      {{QStringLiteral("I"), inventario}});
        const CompanyHeader header = PrintoutCompany::header(dados, empresa);
        using P = MovementPrinting::StocktakePrintout;
        switch (printout) {
        case P::Sheet:
        case P::SheetWithSystem:
            ReportViewer::preview(StocktakeReport::folha(db, header, inventario, printout == P::SheetWithSystem));
            break;
        case P::Differences:
            ReportViewer::preview(StocktakeReport::diferencas(db, header, inventario));
            break;
        // The history spans every stocktake, so it takes no stocktake id.
        case P::History:
            ReportViewer::preview(StocktakeReport::historico(db, header));
            break;
        }
    });
}

} // namespace armavelo::reports
