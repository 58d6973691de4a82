#pragma once

#include "app/StartupUi.h"

#include <QPointer>

#include <functional>

namespace armavelo {

class TfrmSplash;

// The start-up's windows: splash, database location and, through a callback, the login.
class GuiStartupUi : public StartupUi
{
public:
    explicit GuiStartupUi(std::function<bool(TDados &)> login) : m_login(std::move(login)) {}
    ~GuiStartupUi() override;

    void askDatabaseLocation(ConfigFile &config) override;
    void showSplash() override;
    void closeSplash() override;
    void showUpgrading() override;
    bool login(TDados &dados) override { return m_login(dados); }

private:
    std::function<bool(TDados &)> m_login;
    QPointer<TfrmSplash> m_splash;
};

} // namespace armavelo
