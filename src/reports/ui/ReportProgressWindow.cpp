/*
 * Shows a delayed, throttled progress dialog while a report is generated. function() hands the
 * report a callback that returns false once the user cancels. In scripted dialog mode, a
 * process-wide answer set by script replaces the window. The one timer first delays showing the
 * dialog, then spaces out its updates.
 */
#include "ReportProgressWindow.h"

#include "app/DialogService.h"

#include <QApplication>
#include <QLocale>
#include <QProgressDialog>

namespace armavelo::reports {

namespace {

ReportProgressFunction &scriptedAnswer()
{
    // Shared by every window; an empty answer lets scripted runs continue.
    static ReportProgressFunction answer;
    return answer;
}

// The window shows itself after this long, and takes the events (the cancel button) this often.
constexpr int showAfterMs = 700;
constexpr int updateEveryMs = 100;

} // namespace

ReportProgressWindow::ReportProgressWindow(const QString &caption) : m_caption(caption) {}

ReportProgressWindow::~ReportProgressWindow() = default;

void ReportProgressWindow::script(ReportProgressFunction answer)
{
    scriptedAnswer() = std::move(answer);
}

QString ReportProgressWindow::describe(const ReportProgress &progress)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    if (progress.pass < progress.passes)
        return QStringLiteral("Contando as páginas: %1 linhas lidas, %2 páginas.")
            .arg(brazil.toString(progress.rows), brazil.toString(progress.pages));
    if (progress.pageCount > 0)
        return QStringLiteral("Gerando a página %1 de %2 (%3 linhas lidas).")
            .arg(brazil.toString(progress.pages), brazil.toString(progress.pageCount), brazil.toString(progress.rows));
    return QStringLiteral("Gerando: %1 linhas lidas, %2 páginas.")
        .arg(brazil.toString(progress.rows), brazil.toString(progress.pages));
}

ReportProgressFunction ReportProgressWindow::function()
{
    if (DialogService::instance().isScripted()) {
        return [](const ReportProgress &progress) { return !scriptedAnswer() || scriptedAnswer()(progress); };
    }
    m_sinceShown.start();
    // The callback keeps this pointer, so the window must outlive the report's use of it.
    return [this](const ReportProgress &progress) { return update(progress); };
}

void ReportProgressWindow::close()
{
    m_dialog.reset();
}

bool ReportProgressWindow::update(const ReportProgress &progress)
{
    if (!m_dialog) {
        // Reports that finish within 700 ms never show a dialog.
        if (m_sinceShown.elapsed() < showAfterMs)
            return true;
        m_dialog = std::make_unique<QProgressDialog>(QApplication::activeWindow());
        m_dialog->setWindowTitle(m_caption);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setCancelButtonText(QStringLiteral("Cancelar"));
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
        m_sinceShown.start();
    } else if (m_sinceShown.elapsed() < updateEveryMs) {
        // Between updates only the cancel state is read, with no repaint and no event processing.
        return !m_dialog->wasCanceled();
    }
    m_sinceShown.start();
    // The page count, once known, makes a bar; before it the bar only shows that work goes on.
    if (progress.pass == progress.passes && progress.pageCount > 0) {
        m_dialog->setRange(0, progress.pageCount);
        m_dialog->setValue(std::min(progress.pages, progress.pageCount));
    } else {
        // Equal minimum and maximum make the bar a busy indicator.
        m_dialog->setRange(0, 0);
    }
    m_dialog->setLabelText(describe(progress));
    // Lets the dialog repaint and the cancel button take its click during the report's work.
    QApplication::processEvents();
    return !m_dialog->wasCanceled();
}

} // namespace armavelo::reports
