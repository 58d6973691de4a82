#include "ReportViewer.h"

#include "app/DialogService.h"
#include "reports/ReportDocument.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

namespace armavelo::reports {

QPrinter &ReportViewer::printer()
{
    static QPrinter shared(QPrinter::HighResolution);
    return shared;
}

bool ReportViewer::print(const ReportDocument &document, bool askPrinter)
{
    auto &dialogs = DialogService::instance();
    if (dialogs.isScripted()) {
        dialogs.recordWindow(QStringLiteral("Impressão: ") + document.documentName());
        return true;
    }
    QPrinter &p = printer();
    p.setDocName(document.documentName());
    if (askPrinter) {
        QPrintDialog dialog(&p, QApplication::activeWindow());
        dialog.setWindowTitle(QStringLiteral("Imprimir ") + document.documentName());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return document.print(p);
}

void ReportViewer::preview(const ReportDocument &document)
{
    auto &dialogs = DialogService::instance();
    if (dialogs.isScripted()) {
        dialogs.recordWindow(QStringLiteral("Visualização: ") + document.documentName());
        return;
    }
    QPrintPreviewDialog dialog(&printer(), QApplication::activeWindow());
    dialog.setWindowTitle(document.documentName());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&document](QPrinter *target) { document.print(*target); });
    // The dialog sets its own zoom when shown: page width goes on once it is up.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
            view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    });
    if (QScreen *screen = dialog.screen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

bool ReportViewer::exportFile(const ReportDocument &document, const QString &proposedName)
{
    auto &dialogs = DialogService::instance();
    QString file =
        dialogs.saveFile(QStringLiteral("Salvar"), QDir::home().filePath(proposedName + QStringLiteral(".xlsx")),
                         QStringLiteral("Arquivos do Excel (*.xlsx);;Todos arquivos (*)"), QStringLiteral("xlsx"));
    if (file.isEmpty())
        return false;
    if (!file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    QString error;
    if (!document.writeXlsx(file, &error)) {
        dialogs.error(QStringLiteral("Erro"), error); // names the file and says why
        return false;
    }
    return true;
}

} // namespace armavelo::reports
