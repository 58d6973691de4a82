#include "OrderSheetReport.h"

namespace armavelo::reports {

const QString OrderSheetReport::documentName = QStringLiteral("Impressão de Pedido");

ReportDocument OrderSheetReport::run(TDados &, int, const QVariant &)
{
    return ReportDocument();
}

} // namespace armavelo::reports
