#include "ProtocolReport.h"

namespace armavelo::reports {

const QString ProtocolReport::documentName = QStringLiteral("Protocolo de Saída");

ReportDocument ProtocolReport::run(const Dados &, int)
{
    return ReportDocument();
}

} // namespace armavelo::reports
