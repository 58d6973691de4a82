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
    // The update check run when due; it returns false when a new release was installed and
    // started.
    void setUpdateCheck(std::function<bool(TDados &)> check) { m_updateCheck = std::move(check); }
    ~GuiStartupUi() override;

    void askDatabaseLocation(ConfigFile &config) override;
    void showSplash() override;
    void closeSplash() override;
    void showUpgrading() override;
    void checkForUpdate(TDados &dados) override;
    bool programReplaced() const override { return m_replaced; }
    bool login(TDados &dados) override { return m_login(dados); }

private:
    std::function<bool(TDados &)> m_login;
    std::function<bool(TDados &)> m_updateCheck;
    bool m_replaced = false;
    QPointer<TfrmSplash> m_splash;
};

} // namespace armavelo
