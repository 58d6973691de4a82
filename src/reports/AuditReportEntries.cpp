/*
 * Registers the audit trail report in the catalog. It has one entry that asks for a required
 * period, a product, a user and a movement. It offers a list of kinds of change and has a factory
 * that makes an AuditTrailReport.
 */
#include "AuditTrailReport.h"
#include "ReportCatalog.h"
#include "app/AuditTrail.h"

namespace armavelo::reports {

// The audit trail's report, under "&Relatórios"; its rights row starts off for new users.
QList<ReportEntry> auditReportEntries()
{
    ReportEntry e;
    e.name = QStringLiteral("alteracoes");
    e.menuName = QStringLiteral("mnuAlteracoes");
    e.windowName = QStringLiteral("TfrmRelAlteracoes");
    e.caption = QStringLiteral("Relatório de Alterações");
    e.proposedFileName = QStringLiteral("Alterações");
    e.period = true;
    e.periodRequired = true;
    e.product = true;
    e.user = true;
    e.movement = true;
    // "Todas" comes first in the list. Each operation then gets the same value that kindValue()
    // produces, and statement() compares ReportParameters::tipo against exactly those values.
    QList<ReportChoice> kinds{{QStringLiteral("Todas"), QStringLiteral("todas")}};
    for (const QString &operation : AuditTrail::nomes())
        kinds << ReportChoice{operation, AuditTrailReport::kindValue(operation)};
    e.types = {QStringLiteral("Alteração"), QStringLiteral("tipo"), kinds, 0};
    e.create = [] { return std::make_unique<AuditTrailReport>(); };
    return {e};
}

} // namespace armavelo::reports
