/*
 * Routes every dialog through one process-wide instance. That instance either forwards to the
 * installed DialogBackend or, when scripted or without a backend, answers from queued values. Each
 * dialog call appends a ShownDialog to m_shown, so tests can read the log whichever path ran.
 * Queued buttons are consumed in order by message() and choice(), and queued texts by the file and
 * folder methods. saveFile() asks again until the name is empty or passes
 * ProtectedFiles::conflict. reset() empties the queues and the log but keeps the scripted flag and
 * the backend.
 */
#include "DialogService.h"

#include "ProtectedFiles.h"

#include <utility>

namespace armavelo {

DialogService &DialogService::instance()
{
    // A function-local static gives one instance per process, built on first use.
    static DialogService service;
    return service;
}

void DialogService::setBackend(DialogBackend *backend)
{
    m_backend = backend;
}

int DialogService::message(MessageIcon icon, const QString &caption, const QString &text, int buttons,
                           int defaultButton)
{
    ShownDialog shown{QStringLiteral("message"), caption, text, icon, buttons, true, {}};
    // std::exchange clears the hook before it runs, so it fires once, even when the action itself
    // shows a message.
    if (auto action = std::exchange(m_onNextMessage, {}))
        action();
    if (m_scripted || !m_backend) {
        // The default answer is the explicit default if one was given, else Ok if offered, else
        // Yes if offered, else the raw flags; Yes|No with NoButton as default answers Yes.
        int answer = defaultButton != NoButton ? defaultButton : (buttons & Ok ? Ok : (buttons & Yes ? Yes : buttons));
        if (!m_answers.isEmpty()) {
            answer = m_answers.takeFirst();
        } else if (buttons != Ok && m_scripted) {
            shown.answered = false;
        }
        m_shown.append(shown);
        return answer;
    }
    m_shown.append(shown);
    return m_backend->message(icon, caption, text, buttons, defaultButton);
}

void DialogService::information(const QString &caption, const QString &text)
{
    message(MessageIcon::Information, caption, text, Ok, Ok);
}

void DialogService::warning(const QString &caption, const QString &text)
{
    message(MessageIcon::Warning, caption, text, Ok, Ok);
}

void DialogService::error(const QString &caption, const QString &text)
{
    message(MessageIcon::Error, caption, text, Ok, Ok);
}

bool DialogService::question(const QString &caption, const QString &text, bool defaultYes, MessageIcon icon)
{
    return message(icon, caption, text, Yes | No, defaultYes ? Yes : No) == Yes;
}

int DialogService::choice(const QString &caption, const QString &text, const QStringList &buttons)
{
    // For choice entries the buttons field holds the number of captions, not button flags.
    ShownDialog shown{QStringLiteral("choice"), caption, text, MessageIcon::None, int(buttons.size()), true, {}};
    if (m_scripted || !m_backend) {
        // With nothing queued the answer is -1; it is counted as unanswered only in scripted mode.
        int answer = -1;
        if (!m_answers.isEmpty())
            answer = m_answers.takeFirst();
        else
            shown.answered = !m_scripted;
        m_shown.append(shown);
        return answer;
    }
    m_shown.append(shown);
    return m_backend->choice(caption, text, buttons);
}

QString DialogService::nextText(const QString &kind, const QString &caption, const QString &text)
{
    // An empty queue gives an empty string, which callers read as cancelled, and the entry is
    // marked unanswered.
    ShownDialog shown{kind, caption, text, MessageIcon::None, NoButton, true, {}};
    QString answer;
    if (!m_texts.isEmpty()) {
        answer = m_texts.takeFirst();
    } else {
        shown.answered = false;
    }
    m_shown.append(shown);
    return answer;
}

QString DialogService::openFile(const QString &caption, const QString &dir, const QString &filter)
{
    if (m_scripted || !m_backend)
        return nextText(QStringLiteral("openFile"), caption, dir);
    m_shown.append({QStringLiteral("openFile"), caption, dir, MessageIcon::None, NoButton, true, {}});
    return m_backend->openFile(caption, dir, filter);
}

QStringList DialogService::openFiles(const QString &caption, const QString &dir, const QString &filter)
{
    // The queued text is split on newlines with empty lines dropped, so "a\nb\n" names two files.
    if (m_scripted || !m_backend)
        return nextText(QStringLiteral("openFiles"), caption, dir).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    m_shown.append({QStringLiteral("openFiles"), caption, dir, MessageIcon::None, NoButton, true, {}});
    return m_backend->openFiles(caption, dir, filter);
}

QString DialogService::saveFile(const QString &caption, const QString &proposed, const QString &filter,
                                const QString &defaultSuffix)
{
    // A name that is the open database or one of its files is refused here, for every window, and
    // the dialog asked again.
    for (;;) {
        QString chosen;
        if (m_scripted || !m_backend) {
            chosen = nextText(QStringLiteral("saveFile"), caption, proposed);
            // nextText has just appended this dialog's entry, so last() is the entry that gets the
            // suffix.
            m_shown.last().suffix = defaultSuffix;
        } else {
            m_shown.append(
                {QStringLiteral("saveFile"), caption, proposed, MessageIcon::None, NoButton, true, defaultSuffix});
            chosen = m_backend->saveFile(caption, proposed, filter, defaultSuffix);
        }
        if (chosen.isEmpty())
            return chosen;
        const QString refusal = ProtectedFiles::conflict(chosen);
        if (refusal.isEmpty())
            return chosen;
        // warning() goes through message(), so in scripted mode the refusal is logged and answers
        // itself. The next pass then needs another queued text; without one it gets "" and
        // returns.
        warning(caption, refusal);
    }
}

QString DialogService::folder(const QString &caption, const QString &dir)
{
    if (m_scripted || !m_backend)
        return nextText(QStringLiteral("folder"), caption, dir);
    m_shown.append({QStringLiteral("folder"), caption, dir, MessageIcon::None, NoButton, true, {}});
    return m_backend->folder(caption, dir);
}

bool DialogService::openUrl(const QUrl &url)
{
    // The URL is logged before the backend check; scripted or without a backend, success is
    // reported and nothing is opened.
    m_shown.append({QStringLiteral("url"), QString(), url.toString(), MessageIcon::None, NoButton, true, {}});
    if (m_scripted || !m_backend)
        return true;
    return m_backend->openUrl(url);
}

void DialogService::recordWindow(const QString &caption)
{
    m_shown.append({QStringLiteral("window"), caption, QString(), MessageIcon::None, NoButton, true, {}});
}

void DialogService::setScripted(bool scripted)
{
    m_scripted = scripted;
}

void DialogService::queueAnswer(int button)
{
    m_answers.append(button);
}

void DialogService::onNextMessage(std::function<void()> action)
{
    m_onNextMessage = std::move(action);
}

void DialogService::queueText(const QString &text)
{
    m_texts.append(text);
}

QStringList DialogService::shownTexts() const
{
    QStringList texts;
    for (const auto &d : m_shown)
        texts << d.text;
    return texts;
}

int DialogService::unanswered() const
{
    // Counts the boxes and dialogs that fell back on a default or an empty text because nothing
    // was queued.
    int n = 0;
    for (const auto &d : m_shown)
        n += d.answered ? 0 : 1;
    return n;
}

void DialogService::reset()
{
    // The scripted flag and the backend are kept; only the queues, the hook and the log are
    // cleared.
    m_answers.clear();
    m_onNextMessage = {};
    m_texts.clear();
    m_shown.clear();
}

} // namespace armavelo
