#pragma once

#include "update/UpdateSettings.h"

#include <functional>

class QWidget;

namespace armavelo {

class Session;

// The update check as the desktop program runs it, at start-up when due and from "Checar nova
// versão": the connectivity window, the version check, then the messages, the question and the
// download window.
class UpdateCommand
{
public:
    explicit UpdateCommand(Session &dados, QWidget *parent = nullptr);

    UpdateSettings &settings() { return m_settings; }
    // Defaults: the program's own version and folder.
    void setLocalVersion(const QString &version) { m_localVersion = version; }
    void setProgramDir(const QString &dir) { m_programDir = dir; }
    // Runs after the operator said yes and before the download; false stops there (the main
    // window closes its child windows, asking about unsaved changes).
    void setBeforeInstall(std::function<bool()> beforeInstall) { m_beforeInstall = std::move(beforeInstall); }
    // Starts the installed program (tests record instead).
    void setRestart(std::function<bool(const QString &program)> restart) { m_restart = std::move(restart); }

    // `Avisa`: also say when the release is current. False when a new release was installed and
    // started: this program must end now.
    bool ChecaNovaVersao(bool Avisa);

private:
    Session &m_dados;
    QWidget *m_parent;
    UpdateSettings m_settings;
    QString m_localVersion;
    QString m_programDir;
    std::function<bool()> m_beforeInstall;
    std::function<bool(const QString &)> m_restart;
};

} // namespace armavelo
