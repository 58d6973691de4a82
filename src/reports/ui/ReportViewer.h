#pragma once

#include <QString>

class QPrinter;

namespace armavelo::reports {

class ReportDocument;

// Sends a laid-out report to its destination: the printer (one shared QPrinter, so the user's
// printer settings stay for the whole run), the preview (maximised, page width), or a spreadsheet
// file chosen in the save dialog. Under a scripted DialogService nothing is shown: the destination
// is recorded and the run counts as done.
class ReportViewer
{
public:
    // Prints; with `askPrinter` the print dialog comes first. False when cancelled or failed.
    static bool print(const ReportDocument &document, bool askPrinter = true);
    static void preview(const ReportDocument &document);
    // Asks for the file (proposing `proposedName`.xlsx) and writes it. False when cancelled or failed
    // (a failure is reported).
    static bool exportFile(const ReportDocument &document, const QString &proposedName);

    static QPrinter &printer();
};

} // namespace armavelo::reports
