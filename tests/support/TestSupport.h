#pragma once

#include "SessionHost.h"
#include "app/Session.h"
#include "app/StartupUi.h"
#include "app/ui/SharedLists.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace armavelo::test {

// Puts the dialog service in scripted mode and clears what earlier tests left in it.
void scriptDialogs();

// The PostgreSQL server tests may use: the URI of a maintenance database in ARMAVELO_TEST_PG
// (scripts/test.sh starts a throw-away cluster and sets it); invalid when unset.
DatabaseLocation testServer();
// Whether this test process runs its databases on that server (ARMAVELO_TEST_ENGINE=postgres,
// set by CMake for the second registration of a test, see armavelo_add_pg_test).
bool onServer();

// Makes the engine refuse every update of a product row (of product `onlyProduct` when not 0) with
// `message`, as a failing write in the middle of an operation; allowProductUpdates() undoes it.
void refuseProductUpdates(Database &db, const QString &message, int onlyProduct = 0);
void allowProductUpdates(Database &db);

// A new database (with its first user) in its own temporary folder, made once per test process
// and copied for each test, so tests stay fast and independent. When the process runs on the
// server, a new database there instead, copied from a template database made once per process
// and dropped with the object; folder() is then still a temporary folder, but holds no file.
class TempDatabase
{
public:
    static const QString user;     // "admin"
    static const QString password; // "segredo"

    // Default: the engine the process runs on (onServer()); EmptyServer: a server database without
    // tables (for creating the layout in it).
    enum class Engine { Default, File, Server, EmptyServer };
    explicit TempDatabase(Engine engine = Engine::Default);
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;
    bool isValid() const { return m_valid; }
    // Where the database is: the folder, or the server database.
    DatabaseLocation location() const;
    bool isServer() const { return !m_serverDatabase.isEmpty(); }
    QString folder() const { return m_dir.path() + QStringLiteral("/Dados"); }
    QString file() const { return folder() + QStringLiteral("/Dados.mdb"); }
    QString root() const { return m_dir.path(); }
    QString configPath() const { return m_dir.path() + QStringLiteral("/armavelo.conf"); }

private:
    QTemporaryDir m_dir;
    QString m_serverDatabase;
    bool m_valid = false;
};

// A fresh database opened through a session, with the dialogs scripted: start() in init(),
// stop() in cleanup().
class DadosFixture
{
public:
    DadosFixture();
    ~DadosFixture();
    bool start();
    void stop();
    TempDatabase &temp() { return *m_temp; }
    Session &dados() { return *m_dados; }
    SharedLists &listas() { return *m_listas; }
    // The host of a window tested on its own.
    SessionHost &host() { return *m_host; }
    Database &db();

private:
    std::unique_ptr<TempDatabase> m_temp;
    std::unique_ptr<Session> m_dados;
    std::unique_ptr<SharedLists> m_listas;
    std::unique_ptr<SessionHost> m_host;
};

// A start-up interface whose windows are scripted.
class ScriptedStartupUi : public StartupUi
{
public:
    std::function<void(ConfigFile &)> onAskLocation;
    std::function<bool(Session &)> onLogin = [](Session &) { return true; };
    // Called once the database is at the current layout (the windows' header and settings).
    std::function<void(Session &)> onReadSettings;
    int locationAsked = 0;
    int updateChecks = 0;

    void askDatabaseLocation(ConfigFile &config) override;
    void checkForUpdate(Session &) override { ++updateChecks; }
    void readSettings(Session &session) override
    {
        if (onReadSettings)
            onReadSettings(session);
    }
    bool login(Session &session) override { return onLogin(session); }
};

} // namespace armavelo::test
