#pragma once

namespace armavelo {

class ConfigFile;
class TDados;

// What the start-up sequence needs from the user interface. The GUI implements it with the
// real windows; tests and tools implement it with scripted answers.
class StartupUi
{
public:
    virtual ~StartupUi() = default;

    // The database-location window, modal; it writes [Dados] Banco when confirmed.
    virtual void askDatabaseLocation(ConfigFile &config) = 0;
    virtual void showSplash() {}
    virtual void closeSplash() {}
    // The splash label shown while an older database is being upgraded.
    virtual void showUpgrading() {}
    // The silent update check, when it is due.
    virtual void checkForUpdate(TDados &) {}
    // True once that check installed and started a new release: this program ends there.
    virtual bool programReplaced() const { return false; }
    // The login window, modal; true when someone logged in.
    virtual bool login(TDados &dados) = 0;
};

} // namespace armavelo
