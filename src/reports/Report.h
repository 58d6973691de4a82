#pragma once

#include "LastPrintoutMark.h"
#include "ReportParameters.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace armavelo {
class Session;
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
    virtual ReportStatement statement(Session &dados, const ReportParameters &parameters) const = 0;
    // The layout: bands, groups, variables, title for the chosen period, records it reads.
    virtual void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const = 0;
    // What the user is told when the query returns no row.
    virtual QString emptyMessage() const
    {
        return QStringLiteral("Não foram movimentados Produtos no período indicado!");
    }
    // Whether a spreadsheet file leaves out the layout's lines and boxes.
    virtual bool hidesFrameLinesInFile() const { return false; }
    // Whether a query without rows still gives pages (a list with its header only) instead of the
    // empty message.
    virtual bool printsWithoutRows() const { return false; }
    // The last printout mark that a confirmed paper printout with these parameters moves, if any.
    virtual std::optional<LastPrintoutMark::Tipo> lastPrintoutMark(const ReportParameters &) const
    {
        return std::nullopt;
    }
};

} // namespace armavelo::reports
