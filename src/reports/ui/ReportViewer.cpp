/*
 * Turns a laid-out ReportDocument into printed pages, a print preview or a spreadsheet file name.
 * Each path goes through DialogService, so a scripted run records the window instead of opening
 * it. print and preview each build a fresh printer from newPrinter, which carries the printer name
 * remembered from the last accepted native print dialog. Both finally paint through printOn, which
 * paints the chosen page range with ReportPainter and turns a failed job into a Portuguese message
 * that reportFailure shows as an error dialog.
 */
#include "ReportViewer.h"

#include "app/DialogService.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPainter.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTimer>

namespace armavelo::reports {

namespace {

// The printer chosen last in the print dialog (empty: the system's default).
QString &lastPrinterName()
{
    // Function-local static, so the choice lasts for the whole process and is shared by every
    // report window; it starts empty, which leaves a new printer at its default.
    static QString name;
    return name;
}

void reportFailure(const QString &error)
{
    DialogService::instance().error(QStringLiteral("Impressão"), error);
}

// Full-page printing of the printer's page range (all pages when none is set), A4 in the
// document's orientation; also serves a print preview's printer.
bool paintOn(const ReportDocument &document, QPrinter &printer)
{
    printer.setDocName(document.documentName());
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(document.orientation() == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                    : QPageLayout::Portrait);
    // Page numbers are 1-based here and 0-based in document.page. Example: a five-page document
    // with a range of 3 to 10 prints pages 3 to 5, and a range from 2 with toPage 0 prints pages 2
    // to 5.
    int first = 1;
    int last = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int number = first; number <= last; ++number) {
        // newPage is called only between pages, so no blank sheet follows the last one.
        if (number > first)
            printer.newPage();
        ReportPainter::paintPage(painter, document.page(number - 1));
    }
    // The result of end tells whether the job could be finished; printOn combines it with the
    // printer state.
    return painter.end();
}

} // namespace

std::unique_ptr<QPrinter> ReportViewer::newPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!lastPrinterName().isEmpty())
        printer->setPrinterName(lastPrinterName());
    return printer;
}

QString ReportViewer::printOn(const ReportDocument &document, QPrinter &printer)
{
    const bool painted = paintOn(document, printer);
    // Success needs both a painted document and a printer state that is neither Error nor Aborted.
    // Otherwise the checks below pick a reason in this order: PDF file output, no printers
    // installed, a cancelled job, then a printer that refused the job.
    if (painted && printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted)
        return QString();
    QString why;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        why = QStringLiteral("não foi possível gravar o arquivo %1").arg(printer.outputFileName());
    else if (QPrinterInfo::availablePrinters().isEmpty())
        why = QStringLiteral("nenhuma impressora está instalada");
    else if (printer.printerState() == QPrinter::Aborted)
        why = QStringLiteral("o trabalho foi cancelado");
    else
        why = QStringLiteral("a impressora \"%1\" não aceitou o trabalho (desligada, sem papel ou fora da rede?)")
                  .arg(printer.printerName());
    return QStringLiteral("Não foi possível imprimir \"%1\": %2.").arg(document.documentName(), why);
}

bool ReportViewer::print(const ReportDocument &document, bool askPrinter)
{
    auto &dialogs = DialogService::instance();
    if (dialogs.isScripted()) {
        dialogs.recordWindow(QStringLiteral("Impressão: ") + document.documentName());
        return true;
    }
    // A fresh printer for each call, so an earlier failed or cancelled job leaves no state on it.
    const std::unique_ptr<QPrinter> printer = newPrinter();
    printer->setDocName(document.documentName());
    if (askPrinter) {
        QPrintDialog dialog(printer.get(), QApplication::activeWindow());
        dialog.setWindowTitle(QStringLiteral("Imprimir ") + document.documentName());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Only a real printer is remembered; choosing PDF output leaves the remembered name as it
        // was.
        if (printer->outputFormat() == QPrinter::NativeFormat)
            lastPrinterName() = printer->printerName();
    }
    const QString error = printOn(document, *printer);
    if (!error.isEmpty()) {
        reportFailure(error);
        return false;
    }
    return true;
}

void ReportViewer::preview(const ReportDocument &document)
{
    auto &dialogs = DialogService::instance();
    if (dialogs.isScripted()) {
        dialogs.recordWindow(QStringLiteral("Visualização: ") + document.documentName());
        return;
    }
    const std::unique_ptr<QPrinter> printer = newPrinter();
    QPrintPreviewDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setWindowTitle(document.documentName());
    // The same request paints the preview and, from its print button, the printer: a failure
    // there is said too.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&document](QPrinter *target) {
        // printOn applies A4, the orientation and the page range to the target each time the
        // preview repaints or prints.
        if (const QString error = printOn(document, *target); !error.isEmpty())
            reportFailure(error);
    });
    // The dialog sets its own zoom when shown: page width goes on once it is up.
    QTimer::singleShot(0, &dialog, [&dialog] {
        // The zero-delay timer fires only after exec has started its event loop and shown the
        // dialog, so it runs after the dialog has set its own zoom.
        if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
            view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    });
    // The geometry covers the screen's available area, and the window state is set to maximised as
    // well.
    if (QScreen *screen = dialog.screen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

QString ReportViewer::chooseSpreadsheet(const QString &proposedName)
{
    QString file = DialogService::instance().saveFile(
        QStringLiteral("Salvar"), QDir::home().filePath(proposedName + QStringLiteral(".xlsx")),
        QStringLiteral("Arquivos do Excel (*.xlsx);;Todos arquivos (*)"), QStringLiteral("xlsx"));
    // The extension test ignores case, so "Vendas.XLSX" is kept as it is while "Vendas" becomes
    // "Vendas.xlsx". An empty name means the dialog was cancelled and stays empty.
    if (!file.isEmpty() && !file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    return file;
}

} // namespace armavelo::reports
