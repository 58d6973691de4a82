/*
 * Gives a widget one event filter that holds a map from keys to actions. on adds to the map and
 * creates the filter on first use.
 */
#include "KeyHandler.h"

#include <QKeyEvent>
#include <QWidget>

namespace armavelo {

KeyHandler::KeyHandler(QWidget *widget) : QObject(widget)
{
    widget->installEventFilter(this);
}

KeyHandler *KeyHandler::on(QWidget *widget, int key, std::function<void()> action)
{
    auto *handler = widget->findChild<KeyHandler *>(QString(), Qt::FindDirectChildrenOnly);
    if (!handler)
        handler = new KeyHandler(widget);
    handler->m_actions.insert(key, std::move(action));
    // Return also binds the keypad's Enter key.
    if (key == Qt::Key_Return)
        handler->m_actions.insert(Qt::Key_Enter, handler->m_actions.value(key));
    return handler;
}

bool KeyHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto it = m_actions.constFind(key->key());
        if (it != m_actions.constEnd() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Accepting the ShortcutOverride keeps a shortcut from taking the key; the KeyPress
            // that follows runs the action.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            // Copied out first, so an action that calls on() for this widget does not run from a
            // hash entry the insertion may move.
            const auto action = *it;
            action();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace armavelo
