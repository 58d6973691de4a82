/*
 * Finds the database and brings the program up to the login window. localizaBanco settles on a
 * server or a folder and stores it on the session; run needs that location and then drives the
 * connection and the later steps in order, asking the user through StartupUi. Each failure ends
 * the sequence with its own StartupResult, and once the splash is shown every exit closes it
 * first.
 */
#include "Startup.h"

#include "DatabaseCreator.h"
#include "DialogService.h"
#include "Rotinas.h"
#include "SchemaUpgrade.h"
#include "Session.h"
#include "StartupUi.h"

#include <QDate>
#include <QSqlQuery>

namespace armavelo {

namespace {
const QString kNoDatabase = QStringLiteral("Informe o caminho onde encontra-se o banco de dados!");
}

DatabaseLocation Startup::localizaBanco()
{
    const auto databaseIn = &DatabaseCreator::existsIn;
    ConfigFile &config = m_session.config();
    // Closing and clearing first means every path that returns an empty location leaves the
    // session with neither a location nor a connection.
    m_session.fechaConexao();
    m_session.setLocation({});
    // A server named in the configuration file is the database; the folder is not looked at.
    QString servidor = config.servidor();
    if (!servidor.isEmpty()) {
        QString error;
        const DatabaseLocation server = DatabaseLocation::server(servidor, &error);
        // An invalid server is still stored and returned after the error, so run stops with
        // NoDatabase.
        if (!server.isValid())
            DialogService::instance().error(QStringLiteral("Erro"), error);
        m_session.setLocation(server);
        return m_session.location();
    }
    // Steps 2 to 6: configuration file, system-wide file, "Dados" beside the program, else ask.
    QString pasta = config.banco();
    if (pasta.isEmpty()) {
        pasta = config.systemBanco();
        // Whatever the system-wide file names, even nothing, is written back as the folder.
        config.setBanco(pasta);
    }
    auto ask = [&] {
        DialogService::instance().message(MessageIcon::Error, QStringLiteral("Aviso"), kNoDatabase);
        m_ui.askDatabaseLocation(config);
        pasta = config.banco();
        // Both are read again, so a server chosen in the window wins over any folder at the check
        // below.
        servidor = config.servidor();
    };
    if (!pasta.isEmpty()) {
        if (!databaseIn(pasta))
            ask();
    } else {
        const QString besideProgram = DatabaseCreator::defaultFolder();
        if (databaseIn(besideProgram)) {
            pasta = besideProgram;
            config.setBanco(pasta);
        } else {
            ask();
        }
    }
    if (!servidor.isEmpty()) {
        m_session.setLocation(DatabaseLocation::server(servidor));
        return m_session.location();
    }
    // "C:/Dados//" becomes "C:/Dados"; the size test keeps a lone "/".
    while (pasta.endsWith(QLatin1Char('/')) && pasta.size() > 1)
        pasta.chop(1);
    // The window can close without naming a folder that holds a database; that ends the search
    // empty.
    if (!databaseIn(pasta))
        return {};
    QString notice;
    QString error;
    // A failed rename stops the start-up, while a notice is only shown and the folder is still
    // used.
    if (!DatabaseCreator::adoptLegacyName(pasta, &notice, &error)) {
        DialogService::instance().error(QStringLiteral("Erro"), error);
        return {};
    }
    if (!notice.isEmpty())
        DialogService::instance().information(QStringLiteral("Aviso"), notice);
    m_session.setLocation(DatabaseLocation::folder(pasta));
    return m_session.location();
}

StartupResult Startup::run()
{
    if (!localizaBanco().isValid())
        return StartupResult::NoDatabase;

    QString error;
    if (!m_session.abreConexao(&error)) {
        DialogService::instance().error(QStringLiteral("Erro"), error);
        return StartupResult::ConnectionFailed;
    }
    m_ui.showSplash();
    try {
        QSqlQuery versao = m_session.Conexao.exec(QStringLiteral("SELECT Versao, DataSite FROM Versao"));
        const bool hasRow = versao.next();
        const QString versaoTexto = hasRow ? versao.value(0).toString() : QString();
        // An empty table gives empty version text and an invalid date.
        const QDate dataSite = hasRow ? QDate::fromString(versao.value(1).toString(), Qt::ISODate) : QDate();
        // Finished here so the statement is not left open while the later steps use the
        // connection.
        versao.finish();

        m_proxy = Rotinas::LeProxy(m_session.config());
        // An empty date counts as long past, so the check runs.
        if (!dataSite.isValid() || QDate::currentDate() >= dataSite) {
            m_ui.checkForUpdate(m_session);
            if (m_ui.programReplaced()) {
                m_ui.closeSplash();
                return StartupResult::Replaced;
            }
        }

        m_versaoBanco = SchemaUpgrade::versionNumber(versaoTexto);
        if (!SchemaUpgrade::run(m_session.Conexao, m_versaoBanco, m_ui)) {
            m_ui.closeSplash();
            return StartupResult::UpgradeFailed;
        }
        m_ui.closeSplash();
        m_ui.readSettings(m_session);
    } catch (const DatabaseError &e) {
        m_ui.closeSplash();
        DialogService::instance().error(QStringLiteral("Erro"), e.message());
        return StartupResult::QueryFailed;
    }
    return m_ui.login(m_session) ? StartupResult::Ok : StartupResult::LoginFailed;
}

} // namespace armavelo
