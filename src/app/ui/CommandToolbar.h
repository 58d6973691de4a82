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

// The command toolbar the register and movement windows share: a WindowToolbar with one button
// per entry of the window's table, the command's standard icon and a tooltip; triggering a button
// runs `run` with its command.
class CommandToolbar
{
public:
    static QToolBar *build(QWidget *owner, const QList<CommandButton> &buttons,
                           const std::function<void(WindowCommand)> &run, QHash<WindowCommand, QAction *> &actions);
    static QStyle::StandardPixmap icon(WindowCommand command);
};

} // namespace armavelo
