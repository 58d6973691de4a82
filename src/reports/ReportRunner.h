#pragma once

#include "PageSink.h"
#include "ReportDocument.h"
#include "ReportParameters.h"

#include <functional>
#include <memory>
#include <optional>

namespace armavelo {
class Database;
}

namespace armavelo::reports {

class CompanyHeader;
class Report;
class ReportDefinition;

// What one run of a report gave.
struct ReportRun
{
    // None when the query returned no row (the caller shows the report's empty message), or when
    // the progress function stopped the run (cancelled is then set).
    std::optional<ReportDocument> document;
    // The highest Movimentacao_ID among the rows; 0 when the rows have no such column.
    int highestMovement = 0;
    bool cancelled = false;
};

// What one run of a report streamed into a file gave.
struct ReportFileRun
{
    // False when the query returned no row: nothing was written, the caller shows the report's
    // empty message.
    bool hasRows = false;
    // How the writing went, when there were rows; Cancelled also when no destination was chosen.
    ReportStreamResult result;
    int highestMovement = 0;
};

// Runs a report without a window: its statement, its rows (read once, one at a time as the query
// gives them), its layout with what the frame adds (company header, "Grupo ..." label, frame lines
// hidden for a file), the laid-out pages: kept in a document, or streamed into a file.
class ReportRunner
{
public:
    // `header` is the company block the layout prints, read by the caller for the company it chose.
    static ReportRun run(const Report &report, const Database &db, const CompanyHeader &header,
                         const ReportParameters &parameters, const ReportProgressFunction &progress = {});

    // Gives the destination once the rows are known to be there; null when none was chosen.
    using SinkFactory = std::function<std::unique_ptr<PageSink>()>;
    // Lays the report out page by page into the sink `destination` makes, keeping no page.
    static ReportFileRun stream(const Report &report, const Database &db, const CompanyHeader &header,
                                const ReportParameters &parameters, const SinkFactory &destination,
                                const ReportProgressFunction &progress = {});
    // Streams the report into a PDF file (a path ending in .pdf) or a spreadsheet (any other).
    static ReportFileRun writeFile(const Report &report, const Database &db, const CompanyHeader &header,
                                   const ReportParameters &parameters, const QString &path,
                                   const ReportProgressFunction &progress = {});
    // The sink that writes a file of that kind (by its suffix).
    static std::unique_ptr<PageSink> fileSink(const QString &path);

    // The frame's part of a layout, for printouts that build their layout themselves.
    static void applyFrame(ReportDefinition &definition, const Report &report, const Database &db,
                           const CompanyHeader &header, const ReportParameters &parameters);
};

} // namespace armavelo::reports
