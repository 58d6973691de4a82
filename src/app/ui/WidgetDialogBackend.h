/*
 * Declares the widget-based DialogBackend, where each override shows a real Qt dialog over the
 * active window. message answers with one of the button flags, choice with an index into its
 * button texts, and the file and folder calls with an empty string when cancelled.
 */
#pragma once

#include "app/DialogService.h"

namespace armavelo {

// The real dialogs behind DialogService: message boxes, file and folder dialogs, the browser.
class WidgetDialogBackend : public DialogBackend
{
public:
    int message(MessageIcon icon, const QString &caption, const QString &text, int buttons, int defaultButton) override;
    QString openFile(const QString &caption, const QString &dir, const QString &filter) override;
    QStringList openFiles(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &proposed, const QString &filter,
                     const QString &defaultSuffix) override;
    QString folder(const QString &caption, const QString &dir) override;
    bool openUrl(const QUrl &url) override;
    int choice(const QString &caption, const QString &text, const QStringList &buttons) override;
};

} // namespace armavelo
