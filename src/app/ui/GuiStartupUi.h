#pragma once

#include "app/StartupUi.h"

#include <QPointer>

#include <functional>

namespace armavelo {

class SharedLists;
class TfrmSplash;

// The start-up's windows: splash and, through callbacks the program installs, the database
// location window and the login; once the database is at the current layout it reads the shared
// lists' header and settings.
class GuiStartupUi : public StartupUi
{
public:
    using LocationWindow = std::function<void(ConfigFile &)>;

    GuiStartupUi(SharedLists &lists, LocationWindow askLocation, std::function<bool(Session &)> login)
        : m_lists(lists), m_askLocation(std::move(askLocation)), m_login(std::move(login))
    {
    }
    // The update check run when due; it returns false when a new release was installed and
    // started.
    void setUpdateCheck(std::function<bool(Session &)> check) { m_updateCheck = std::move(check); }
    ~GuiStartupUi() override;

    void askDatabaseLocation(ConfigFile &config) override;
    void showSplash() override;
    void closeSplash() override;
    void showUpgrading() override;
    void checkForUpdate(Session &session) override;
    void readSettings(Session &session) override;
    bool programReplaced() const override { return m_replaced; }
    bool login(Session &session) override { return m_login(session); }

private:
    SharedLists &m_lists;
    LocationWindow m_askLocation;
    std::function<bool(Session &)> m_login;
    std::function<bool(Session &)> m_updateCheck;
    bool m_replaced = false;
    QPointer<TfrmSplash> m_splash;
};

} // namespace armavelo
