#pragma once

#include "RegisterTestSupport.h"

#include "shell/ui/TfrmPrincipal.h"

#include <QAction>

#include <functional>

class QLineEdit;

namespace armavelo::test {

// A main window with the registers attached to its menu and the printouts and searches wired as
// the program wires them, shown and active (so that leaving a field is a real focus change), and
// the gestures of a user: typing, Enter, clicking a command.
class WindowFixture : public RegisterFixture
{
public:
    WindowFixture();
    ~WindowFixture();

    TfrmPrincipal &principal() { return *m_principal; }

    // Chooses the menu entry and returns the register window it opened.
    template <typename Window> Window *open(const char *menu, const char *windowClass)
    {
        m_principal->action(QString::fromLatin1(menu))->trigger();
        return qobject_cast<Window *>(m_principal->forms().form(QString::fromLatin1(windowClass)));
    }
    // Closes the register's MDI frame as the window's close box does; true when it closed.
    static bool closeFrame(QWidget *window);

    // Clicks the toolbar button named `button` of `window`.
    static void click(QWidget *window, const char *button);
    static bool enabled(QWidget *window, const char *button);
    // Puts the focus in `field` (as Tab would, unless it has it) and types `text` key by key,
    // accented letters included.
    static void type(QWidget *field, const QString &text);
    // Selects all of `field` and types `text` over it.
    static void retype(QLineEdit *field, const QString &text);
    static void enter(QWidget *field);
    template <typename Child> static Child *child(QWidget *window, const char *name)
    {
        return window->findChild<Child *>(QString::fromLatin1(name));
    }
    static QLineEdit *field(QWidget *window, const char *name);
    // Runs `act` on the modal window once it shows (modal windows run their own loop).
    static void whenModal(std::function<void(QWidget *)> act);

private:
    std::unique_ptr<TfrmPrincipal> m_principal;
};

} // namespace armavelo::test
