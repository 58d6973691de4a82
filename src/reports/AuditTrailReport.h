#pragma once

#include "Report.h"

namespace armavelo::reports {

// "Alterações": the audit trail of a period, filtered by user, product, movement and kind of change
// (ReportParameters::tipo: an operation's name, "todas" for every kind), in the order it was written.
class AuditTrailReport : public Report
{
public:
    ReportStatement statement(const Database &db, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, const Database &db, const ReportParameters &parameters) const override;
    QString emptyMessage() const override { return QStringLiteral("Não há alterações registradas com esta seleção!"); }

    // The kind-of-change values of the report: "todas", then each operation in lower case.
    static QString kindValue(const QString &operation);
};

} // namespace armavelo::reports
