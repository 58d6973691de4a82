#pragma once

#include "SearchChoice.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace armavelo {

class ChoiceDialog;
class Session;
class SharedLists;

// What a window may ask of the program around it: the session and the shared lists, opening
// another window, attaching a command, choosing a record through a search window, the logged-in
// user, and closing every window around a replacement of the database. The main window implements
// it, and so does the test fixture.
class WindowHost
{
public:
    virtual ~WindowHost() = default;

    virtual Session &session() = 0;
    virtual SharedLists &lists() = 0;
    // The widget windows and dialogs are placed over.
    virtual QWidget *hostWidget() = 0;

    // Opens a window once (a second call brings the open one to the front); modal ones run their
    // own loop and are gone when they close.
    virtual QWidget *MostraForm(const QString &className, const std::function<QWidget *()> &create,
                                bool modal = false) = 0;
    // Lets a subsystem attach the window behind a menu entry.
    virtual void setCommand(const QString &menuName, std::function<void()> command) = 0;
    // Runs the search window `className` (made by `create`) modally: its choice, or nothing when it
    // closed without one.
    virtual std::optional<SearchChoice> escolhe(const QString &className,
                                                const std::function<ChoiceDialog *()> &create) = 0;
    // The logged-in user's name, as the status pane shows it.
    virtual QString nomeUsuario() const = 0;

    // Asks every open window to close (they hold rows of a database about to be replaced); false
    // when one stays open, which stops the calling command.
    virtual bool FechaJanelas() = 0;
    // The database under the session was replaced: its users and rights are read again for the
    // logged-in user.
    virtual void bancoSubstituido() = 0;
};

} // namespace armavelo
