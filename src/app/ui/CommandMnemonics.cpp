#include "CommandMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace armavelo {

namespace {

// Paints its action's caption with the "&" the button's own text leaves out: a button whose
// text held it would register an Alt shortcut valid in every window of the main window.
class MnemonicToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // Trimmed as the button's own text is, which its size is made for: a caption padded with
        // spaces would otherwise be cut short ("Últ…o").
        if (defaultAction())
            option.text = defaultAction()->text().trimmed();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

} // namespace

QToolButton *CommandMnemonics::addButton(QToolBar *toolbar, QAction *action)
{
    auto *button = new MnemonicToolButton(toolbar);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(toolbar->toolButtonStyle());
    button->setIconSize(toolbar->iconSize());
    button->setDefaultAction(action);
    QAction *place = toolbar->addWidget(button);
    // The toolbar shows or hides the button through its place, the command through itself.
    QObject::connect(action, &QAction::changed, place, [place, action] { place->setVisible(action->isVisible()); });
    return button;
}

void CommandMnemonics::install(QWidget *owner, const QList<QAction *> &actions)
{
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
    // Two commands may share a letter ("&Incluir", "&Imprimir"): the enabled one runs.
    QAction *found = nullptr;
    for (const QPointer<QAction> &action : m_actions) {
        if (!action || !action->isVisible() || QKeySequence::mnemonic(action->text()) != pressed)
            continue;
        if (action->isEnabled())
            return action;
        if (!found)
            found = action;
    }
    return found;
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
