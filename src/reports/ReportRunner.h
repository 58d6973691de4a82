#pragma once

#include "ReportDocument.h"
#include "ReportParameters.h"

#include <optional>

namespace armavelo {
class Session;
}

namespace armavelo::reports {

class Report;
class ReportDefinition;

// What one run of a report gave.
struct ReportRun
{
    // None when the query returned no row (the caller shows the report's empty message).
    std::optional<ReportDocument> document;
    // The highest Movimentacao_ID among the rows; 0 when the rows have no such column.
    int highestMovement = 0;
};

// Runs a report without a window: its statement, its rows (read once), its layout with what the
// frame adds (company header, "Grupo ..." label, frame lines hidden for a file), the laid-out pages.
class ReportRunner
{
public:
    static ReportRun run(const Report &report, Session &dados, const ReportParameters &parameters);
    // The frame's part of a layout, for printouts that build their layout themselves.
    static void applyFrame(ReportDefinition &definition, const Report &report, Session &dados,
                           const ReportParameters &parameters);
};

} // namespace armavelo::reports
