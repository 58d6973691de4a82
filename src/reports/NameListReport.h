#pragma once

#include "Report.h"
#include "ReportDocument.h"

namespace armavelo {
class Session;
}

namespace armavelo::reports {

// The plain lists of groups and of sectors: title, one column of names, no company header.
class NameListReport : public Report
{
public:
    enum class Kind { Grupos, Setores };
    explicit NameListReport(Kind kind) : m_kind(kind) {}

    ReportStatement statement(Session &dados, const ReportParameters &parameters) const override;
    void defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const override;
    bool printsWithoutRows() const override { return true; }

    static ReportDocument run(Session &dados, Kind kind);

private:
    Kind m_kind;
};

} // namespace armavelo::reports
