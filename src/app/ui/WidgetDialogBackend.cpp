/*
 * Shows the program's dialogs with Qt widgets, each placed over the application's active window.
 * Message boxes translate the program's own button flags (Yes, No, Ok, Cancel) to QMessageBox
 * buttons through toStandard and translate the pressed one back. File and folder pickers hand the
 * work to QFileDialog. choice builds a box of text buttons and answers with an index.
 */
#include "WidgetDialogBackend.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace armavelo {

namespace {

// Maps exactly one of the program's button flags to its QMessageBox button; a combination of flags
// or any other value gives NoButton.
QMessageBox::StandardButton toStandard(int button)
{
    switch (button) {
    case Ok:
        return QMessageBox::Ok;
    case Cancel:
        return QMessageBox::Cancel;
    case Yes:
        return QMessageBox::Yes;
    case No:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

} // namespace

int WidgetDialogBackend::message(MessageIcon icon, const QString &caption, const QString &text, int buttons,
                                 int defaultButton)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    // Texts use carriage returns for line breaks.
    QString shown = text;
    // CRLF is turned into LF first, then each lone CR, so a CRLF pair becomes one line break and
    // not two.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (icon) {
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::None:
        break;
    }
    // Each flag set in `buttons` adds its one standard button.
    for (int b : {Yes, No, Ok, Cancel}) {
        if (buttons & b)
            box.addButton(toStandard(b));
    }
    if (defaultButton != NoButton)
        box.setDefaultButton(toStandard(defaultButton));
    // exec answers with the standard button code of the button pressed.
    const int result = box.exec();
    for (int b : {Yes, No, Ok, Cancel}) {
        if (result == toStandard(b))
            return b;
    }
    // No offered button matched the result: falls back to Cancel if offered, else No, else Ok. For
    // example, buttons Yes|No gives No.
    return buttons & Cancel ? Cancel : (buttons & No ? No : Ok);
}

QString WidgetDialogBackend::openFile(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QStringList WidgetDialogBackend::openFiles(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, dir, filter);
}

QString WidgetDialogBackend::saveFile(const QString &caption, const QString &proposed, const QString &filter,
                                      const QString &defaultSuffix)
{
    // Opens in the folder of `proposed` with its file name filled in, so "/x/a.txt" starts in /x
    // with a.txt selected.
    QFileDialog dialog(QApplication::activeWindow(), caption, QFileInfo(proposed).path(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added before the dialog checks for an existing file, so it asks about the real name.
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(QFileInfo(proposed).fileName());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Empty when the dialog returns no selected file.
    return dialog.selectedFiles().value(0);
}

QString WidgetDialogBackend::folder(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}

int WidgetDialogBackend::choice(const QString &caption, const QString &text, const QStringList &buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    QList<QAbstractButton *> added;
    for (const QString &b : buttons)
        added << box.addButton(b, QMessageBox::AcceptRole);
    if (!added.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(added.first()));
    box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));
    box.exec();
    // Position of the clicked button in `buttons`; -1 when the box closed without a click on one
    // of them.
    return int(added.indexOf(box.clickedButton()));
}

bool WidgetDialogBackend::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace armavelo
