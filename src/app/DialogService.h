#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace armavelo {

enum class MessageIcon { Information, Warning, Error, Question, None };

// Buttons are flags so a box can offer several.
enum DialogButton : int { NoButton = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8 };

// What a dialog looked like when it was shown (read by tests).
struct ShownDialog
{
    QString kind; // "message", "openFile", "openFiles", "saveFile", "folder", "url", "window"
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    int buttons = NoButton;
    bool answered = true;
    QString suffix; // a save dialog's default suffix, added to a name typed without one
};

// The real dialogs. The widget layer installs one; the core never shows a widget itself.
class DialogBackend
{
public:
    virtual ~DialogBackend() = default;
    virtual int message(MessageIcon icon, const QString &caption, const QString &text, int buttons,
                        int defaultButton) = 0;
    virtual QString openFile(const QString &caption, const QString &dir, const QString &filter) = 0;
    // One or several existing files; empty when cancelled.
    virtual QStringList openFiles(const QString &caption, const QString &dir, const QString &filter) = 0;
    // `defaultSuffix` ("txt") is added to a name typed without one before the dialog asks whether to
    // replace an existing file, so the question is about the name that will be written.
    virtual QString saveFile(const QString &caption, const QString &proposed, const QString &filter,
                             const QString &defaultSuffix) = 0;
    virtual QString folder(const QString &caption, const QString &dir) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
    // A box without icon whose buttons carry the given captions; the index chosen, -1 when closed.
    virtual int choice(const QString &caption, const QString &text, const QStringList &buttons) = 0;
};

// Every message box, file or folder dialog and external URL goes through this service, so
// tests can queue answers in advance and read what was shown. In scripted mode a box with a
// single OK button answers itself; anything else needs a queued answer, otherwise it is
// counted as unanswered and gets its default.
class DialogService
{
public:
    static DialogService &instance();

    void setBackend(DialogBackend *backend);

    int message(MessageIcon icon, const QString &caption, const QString &text, int buttons = Ok,
                int defaultButton = NoButton);
    void information(const QString &caption, const QString &text);
    void warning(const QString &caption, const QString &text);
    void error(const QString &caption, const QString &text);
    // Yes/No question; returns true for Yes.
    bool question(const QString &caption, const QString &text, bool defaultYes = true,
                  MessageIcon icon = MessageIcon::Question);

    // A box whose buttons carry their own captions; returns the index chosen, -1 when closed.
    int choice(const QString &caption, const QString &text, const QStringList &buttons);

    QString openFile(const QString &caption, const QString &dir, const QString &filter);
    // Scripted, the queued text names the files one per line.
    QStringList openFiles(const QString &caption, const QString &dir, const QString &filter);
    QString saveFile(const QString &caption, const QString &proposed, const QString &filter,
                     const QString &defaultSuffix = QString());
    QString folder(const QString &caption, const QString &dir);
    bool openUrl(const QUrl &url);

    // Records a modal window that a test drives through other means (for the log only).
    void recordWindow(const QString &caption);

    // --- scripting, for tests ---
    void setScripted(bool scripted);
    bool isScripted() const { return m_scripted; }
    void queueAnswer(int button);        // also the index for choice()
    void queueText(const QString &text); // answer for file/folder dialogs ("" = cancelled)
    // Runs `action` once, as the next message box is shown: what another workstation does while
    // the operator reads a question.
    void onNextMessage(std::function<void()> action);
    const QList<ShownDialog> &shown() const { return m_shown; }
    ShownDialog last() const { return m_shown.isEmpty() ? ShownDialog{} : m_shown.last(); }
    QStringList shownTexts() const;
    int unanswered() const;
    int pendingAnswers() const { return int(m_answers.size() + m_texts.size()); }
    void reset();

private:
    DialogService() = default;
    QString nextText(const QString &kind, const QString &caption, const QString &text);

    DialogBackend *m_backend = nullptr;
    bool m_scripted = false;
    QList<int> m_answers;
    QStringList m_texts;
    QList<ShownDialog> m_shown;
    std::function<void()> m_onNextMessage;
};

} // namespace armavelo
