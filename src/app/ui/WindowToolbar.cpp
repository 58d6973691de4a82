/*
 * Builds a window's toolbar from a command table. Each command becomes an action owned by the
 * toolbar plus a button added through CommandMnemonics. Once every button exists, the mnemonics
 * are installed on the owner for all the actions at once.
 */
#include "WindowToolbar.h"

#include "CommandMnemonics.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace armavelo {

QToolBar *WindowToolbar::create(QWidget *owner, const QList<Command> &commands, QList<QAction *> *actions)
{
    auto *toolbar = new QToolBar(owner);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QList<QAction *> added;
    for (const Command &c : commands) {
        auto *action = new QAction(owner->style()->standardIcon(c.icon), c.caption, toolbar);
        action->setObjectName(QString::fromLatin1(c.name));
        CommandMnemonics::addButton(toolbar, action)->setObjectName(QString::fromLatin1(c.name));
        // With `owner` as the context object, the connection goes away when the owner is
        // destroyed.
        QObject::connect(action, &QAction::triggered, owner, c.run);
        added << action;
    }
    CommandMnemonics::install(owner, added);
    if (actions)
        *actions = added;
    return toolbar;
}

} // namespace armavelo
