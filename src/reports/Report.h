#pragma once

#include "ReportParameters.h"

#include <QString>
#include <QVariantMap>

namespace armavelo {
class TDados;
}

namespace armavelo::reports {

class ReportDefinition;

// A statement with its values bound by name (":Name" -> values["Name"]).
struct ReportStatement
{
    QString sql;
    QVariantMap values;
};

// A report without a window: one parameter value in, a bound statement and a layout out. The
// generic report window, the command line and the tests all run reports through this.
class Report
{
public:
    virtual ~Report() = default;

    // The query of the report for these parameters. Portable SQL; every value bound.
    virtual ReportStatement statement(TDados &dados, const ReportParameters &parameters) const = 0;
    // The layout: bands, groups, variables, title for the chosen period, records it reads.
    virtual void defineLayout(ReportDefinition &report, TDados &dados, const ReportParameters &parameters) const = 0;
    // What the user is told when the query returns no row.
    virtual QString emptyMessage() const
    {
        return QStringLiteral("Não foram movimentados Produtos no período indicado!");
    }
};

} // namespace armavelo::reports
