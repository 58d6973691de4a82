#pragma once

#include "reports/PageSink.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;

namespace armavelo::reports {

// Shows how far a long report run is (rows read, pages laid out) with a button that cancels it; a
// short run finishes before anything shows. The run is told through function(), which also
// answers whether to go on. Under a scripted DialogService nothing is shown: the answer comes from
// the function a test installed with script() (going on when none).
class ReportProgressWindow
{
public:
    explicit ReportProgressWindow(const QString &caption);
    ~ReportProgressWindow();
    ReportProgressWindow(const ReportProgressWindow &) = delete;
    ReportProgressWindow &operator=(const ReportProgressWindow &) = delete;

    ReportProgressFunction function();
    // Closes the window once the run is over (before a preview or the printer takes over).
    void close();

    // Tests: what scripted runs answer; an empty function goes on.
    static void script(ReportProgressFunction answer);

    // The text the window shows for that progress (Portuguese).
    static QString describe(const ReportProgress &progress);

private:
    bool update(const ReportProgress &progress);

    QString m_caption;
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceShown;
};

} // namespace armavelo::reports
