#pragma once

#include <QString>

#include <memory>

class QPrinter;

namespace armavelo::reports {

class ReportDocument;

// Sends a laid-out report to the printer or the preview (maximised, page width), and asks where a
// spreadsheet goes (the report windows stream it there). Under a scripted DialogService nothing is
// shown: the destination is recorded and the run counts as done.
//
// Every printout gets a printer of its own, set to the printer last chosen in the print dialog:
// a failed or cancelled job leaves nothing behind that stops the next one. A failure is reported
// with its reason.
class ReportViewer
{
public:
    // Prints; with `askPrinter` the print dialog comes first. False when cancelled or failed (a
    // failure is reported).
    static bool print(const ReportDocument &document, bool askPrinter = true);
    static void preview(const ReportDocument &document);
    // Asks for a spreadsheet file, proposing `proposedName`.xlsx; empty when cancelled.
    static QString chooseSpreadsheet(const QString &proposedName);

    // A printer set to the one last chosen in the print dialog.
    static std::unique_ptr<QPrinter> newPrinter();
    // Prints the printer's page range of `document` (all pages when none is set); empty when it
    // went, else why not (Portuguese, for the user).
    static QString printOn(const ReportDocument &document, QPrinter &printer);
};

} // namespace armavelo::reports
