#include "CommandMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace armavelo {

void CommandMnemonics::install(QWidget *owner, const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        // A tool button shows the action's icon text, which drops the "&" unless it is set.
        action->setIconText(action->text());
    }
    qApp->installEventFilter(new CommandMnemonics(owner, actions));
}

CommandMnemonics::CommandMnemonics(QWidget *owner, const QList<QAction *> &actions) : QObject(owner), m_owner(owner)
{
    for (QAction *action : actions)
        m_actions << action;
}

QAction *CommandMnemonics::commandFor(const QKeyEvent &key) const
{
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    for (const QPointer<QAction> &action : m_actions) {
        if (action && action->isVisible() && QKeySequence::mnemonic(action->text()) == pressed)
            return action;
    }
    return nullptr;
}

bool CommandMnemonics::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != m_owner && !m_owner->isAncestorOf(widget)) || !m_owner->isEnabled())
        return false;
    QAction *action = commandFor(*static_cast<QKeyEvent *>(event));
    if (!action)
        return false;
    // Claimed before the shortcuts of the main window, also while the command is disabled; the
    // key press that follows runs it when it may run.
    event->accept();
    if (event->type() == QEvent::KeyPress && action->isEnabled())
        action->trigger();
    return true;
}

} // namespace armavelo
