#pragma once

#include "DatabaseLocation.h"

#include <QNetworkProxy>

namespace armavelo {

class Session;
class StartupUi;

enum class StartupResult { Ok, NoDatabase, ConnectionFailed, QueryFailed, UpgradeFailed, LoginFailed, Replaced };

// The start-up sequence and the questions it asks through `StartupUi`: configuration file →
// system-wide file → "Dados" beside the program → the location window; the connection; splash;
// version row; proxy; update check when due; schema upgrade; header and settings; login.
class Startup
{
public:
    Startup(Session &session, StartupUi &ui) : m_session(session), m_ui(ui) {}

    StartupResult run();

    // Finds where the database is (asking through the UI when needed), sets it on the session and
    // returns it; an invalid location when there is none.
    DatabaseLocation localizaBanco();

    // The layout version the database's Versao row named when it was opened.
    int versaoBanco() const { return m_versaoBanco; }
    QNetworkProxy proxy() const { return m_proxy; }

private:
    Session &m_session;
    StartupUi &m_ui;
    int m_versaoBanco = 0;
    QNetworkProxy m_proxy;
};

} // namespace armavelo
