#pragma once

#include "app/ui/FormRegistry.h"
#include "app/ui/WindowHost.h"

#include <QHash>
#include <QList>

namespace armavelo::test {

// A host without a main window, for a window tested on its own: windows open through a registry
// of their own, commands are kept, and a search scripted with queueChoice answers without its
// window (an unscripted one runs modally).
class SessionHost : public WindowHost
{
public:
    SessionHost(Session &session, SharedLists &lists) : m_session(session), m_lists(lists) {}

    Session &session() override { return m_session; }
    SharedLists &lists() override { return m_lists; }
    QWidget *hostWidget() override { return nullptr; }
    QWidget *MostraForm(const QString &className, const std::function<QWidget *()> &create, bool modal = false) override
    {
        return m_forms.MostraForm(className, create, modal);
    }
    void setCommand(const QString &menuName, std::function<void()> command) override
    {
        m_commands.insert(menuName, std::move(command));
    }
    std::optional<SearchChoice> escolhe(const QString &className,
                                        const std::function<ChoiceDialog *()> &create) override;
    QString nomeUsuario() const override;
    // Closes the windows it opened, without asking.
    bool FechaJanelas() override;
    void bancoSubstituido() override { ++m_substituicoes; }

    void queueChoice(const QString &className, std::optional<SearchChoice> choice)
    {
        m_choices[className].append(choice);
    }
    std::function<void()> command(const QString &menuName) const { return m_commands.value(menuName); }
    // How often a window said the database was replaced.
    int substituicoes() const { return m_substituicoes; }

private:
    Session &m_session;
    SharedLists &m_lists;
    FormRegistry m_forms;
    QHash<QString, std::function<void()>> m_commands;
    QHash<QString, QList<std::optional<SearchChoice>>> m_choices;
    int m_substituicoes = 0;
};

} // namespace armavelo::test
