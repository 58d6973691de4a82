#pragma once

namespace armavelo {

class ConfigFile;
class Session;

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
    virtual void checkForUpdate(Session &) {}
    // True once that check installed and started a new release: this program ends there.
    virtual bool programReplaced() const { return false; }
    // Reads what the windows show of the database at the current layout (company header,
    // settings); a DatabaseError ends the start-up.
    virtual void readSettings(Session &) {}
    // The login window, modal; true when someone logged in.
    virtual bool login(Session &session) = 0;
};

} // namespace armavelo
