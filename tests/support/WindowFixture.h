#pragma once

#include "RegisterTestSupport.h"

#include "app/ui/WindowHost.h"
#include "shell/ui/TfrmPrincipal.h"

#include <QAction>
#include <QHash>

#include <functional>
#include <optional>

class QLineEdit;

namespace armavelo::test {

// A main window with the registers attached to its menu and the printouts and searches wired as
// the program wires them, shown and active (so that leaving a field is a real focus change), and
// the gestures of a user: typing, Enter, clicking a command. It hosts the windows it opens as the
// main window does, except that a search scripted with queueChoice answers at once, without its
// window.
class WindowFixture : public RegisterFixture, public WindowHost
{
public:
    WindowFixture();
    ~WindowFixture();

    TfrmPrincipal &principal() { return *m_principal; }

    Session &session() override { return dados(); }
    SharedLists &lists() override { return listas(); }
    QWidget *hostWidget() override { return m_principal.get(); }
    QWidget *MostraForm(const QString &className, const std::function<QWidget *()> &create, bool modal = false) override
    {
        return m_principal->MostraForm(className, create, modal);
    }
    void setCommand(const QString &menuName, std::function<void()> command) override
    {
        m_principal->setCommand(menuName, std::move(command));
    }
    std::optional<SearchChoice> escolhe(const QString &className,
                                        const std::function<ChoiceDialog *()> &create) override;
    QString nomeUsuario() const override { return m_principal->nomeUsuario(); }
    bool FechaJanelas() override { return m_principal->FechaJanelas(); }
    void bancoSubstituido() override { m_principal->bancoSubstituido(); }

    // The next search of `className` hands back `choice` (nothing: closed without a choice).
    void queueChoice(const QString &className, std::optional<SearchChoice> choice);
    // The searches asked for so far, by window class.
    QStringList searchesAsked() const { return m_searchesAsked; }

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
    QHash<QString, QList<std::optional<SearchChoice>>> m_choices;
    QStringList m_searchesAsked;
};

} // namespace armavelo::test
