#pragma once

#include "app/CommandRule.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStyle>

#include <functional>

class QAction;
class QToolBar;
class QWidget;

namespace armavelo {

// One toolbar command of a window: what it does, its control name and caption.
struct CommandButton
{
    WindowCommand command;
    const char *name;
    QString caption;
    QString hint = {};
};

// The command toolbar the register and movement windows share: one button per entry of the
// window's table, with the command's standard icon; the action and its button carry the entry's
// name, so tests click them as a user does. Triggering a button runs `run` with its command.
class CommandToolbar
{
public:
    static QToolBar *build(QWidget *owner, const QList<CommandButton> &buttons,
                           const std::function<void(WindowCommand)> &run, QHash<WindowCommand, QAction *> &actions);
    static QStyle::StandardPixmap icon(WindowCommand command);
};

} // namespace armavelo
