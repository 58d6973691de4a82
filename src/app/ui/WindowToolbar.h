#pragma once

#include <QList>
#include <QString>
#include <QStyle>

#include <functional>

class QAction;
class QToolBar;
class QWidget;

namespace armavelo {

// The toolbar of a window built from a table of commands: one button per command, its text under
// a standard icon, its letter underlined and run with Alt while the focus is in the window
// (CommandMnemonics). The action and its button carry the command's control name, so tests click
// them as a user does. Enabling a command is enabling its action.
class WindowToolbar
{
public:
    struct Command
    {
        const char *name;
        QString caption;
        QStyle::StandardPixmap icon;
        std::function<void()> run;
    };

    // The toolbar, not yet placed in `owner`'s layout; the actions, in the table's order, go to
    // `actions` when given.
    static QToolBar *create(QWidget *owner, const QList<Command> &commands, QList<QAction *> *actions = nullptr);
};

} // namespace armavelo
