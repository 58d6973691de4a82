/*
 * Builds and reads the two kinds of database location: a folder whose one file holds the data, or
 * a PostgreSQL server parsed from a URI that must carry a database name and no password. Callers
 * create one through folder() or server(). They then use describe() for messages, dialect() to
 * pick the SQLite or PostgreSQL dialect, and applyTo() to fill a QSqlDatabase before it is opened.
 * An empty folder or a refused URI leaves the location at Kind::None.
 */
#include "DatabaseLocation.h"

#include "DatabaseCreator.h"
#include "PostgresDialect.h"
#include "SqliteDialect.h"

#include <QDir>
#include <QSqlDatabase>
#include <QUrlQuery>

namespace armavelo {

DatabaseLocation DatabaseLocation::folder(const QString &folder)
{
    DatabaseLocation l;
    // An empty folder gives a Kind::None location rather than one pointing at the current
    // directory.
    if (folder.isEmpty())
        return l;
    l.m_kind = Kind::Folder;
    l.m_folder = folder;
    return l;
}

DatabaseLocation DatabaseLocation::server(const QString &uri, QString *error)
{
    // Each refusal writes its reason into `error` only when the caller passed one, and returns a
    // default Kind::None location.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Endereço de servidor inválido (%1): %2").arg(uri, why);
        return DatabaseLocation();
    };
    // StrictMode makes malformed input invalid instead of letting QUrl correct it, so the refusal
    // below can carry QUrl's own reason.
    const QUrl url(uri.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return fail(url.errorString());
    if (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres"))
        return fail(QStringLiteral("use postgresql://usuario@servidor:porta/banco"));
    if (!url.password().isEmpty())
        return fail(QStringLiteral("a senha não vai no endereço; use ~/.pgpass ou [Dados] Senha"));
    const QString path = url.path();
    // The path must be "/" followed by one segment: "/banco" passes, while "/" alone and "/a/b"
    // are refused.
    if (path.size() < 2 || path.indexOf(QLatin1Char('/'), 1) >= 0)
        return fail(QStringLiteral("falta o nome do banco de dados"));
    DatabaseLocation l;
    l.m_kind = Kind::Server;
    l.m_uri = url;
    return l;
}

QString DatabaseLocation::file() const
{
    // Server and None locations give an empty string.
    return m_kind == Kind::Folder ? QDir(m_folder).filePath(DatabaseCreator::databaseFileName()) : QString();
}

QString DatabaseLocation::host() const
{
    // A socket folder may be given as "?host=/pasta", as libpq accepts it.
    const QString socket = QUrlQuery(m_uri).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    // With "?host=/pasta" the socket folder wins; without that query item the URI's host is used,
    // which may be empty.
    return socket.isEmpty() ? m_uri.host() : socket;
}

int DatabaseLocation::port() const
{
    // 5432 is used when the URI names no port.
    return m_uri.port(5432);
}

QString DatabaseLocation::databaseName() const
{
    // mid(1) drops the leading "/" that server() required, so "/banco" gives "banco".
    return m_uri.path(QUrl::FullyDecoded).mid(1);
}

DatabaseLocation DatabaseLocation::withDatabase(const QString &name) const
{
    // The copy keeps kind, user, host, port and password; only the path changes.
    DatabaseLocation l = *this;
    l.m_uri.setPath(QLatin1Char('/') + name);
    return l;
}

QString DatabaseLocation::describe() const
{
    switch (m_kind) {
    case Kind::Folder:
        return QDir::toNativeSeparators(m_folder);
    case Kind::Server:
        return m_uri.toString();
    case Kind::None:
        break;
    }
    return QString();
}

std::shared_ptr<const SqlDialect> DatabaseLocation::dialect() const
{
    // Folder and None locations both get the SQLite dialect.
    if (m_kind == Kind::Server)
        return std::make_shared<PostgresDialect>();
    return std::make_shared<SqliteDialect>();
}

void DatabaseLocation::applyTo(QSqlDatabase &db) const
{
    // Folder and None only set the database name to file(), which is empty for None.
    if (m_kind != Kind::Server) {
        db.setDatabaseName(file());
        return;
    }
    db.setHostName(host());
    db.setPort(port());
    db.setDatabaseName(databaseName());
    db.setUserName(user());
    // An empty password is left unset so that the connection can fall back on libpq's own sources.
    if (!m_password.isEmpty())
        db.setPassword(m_password);
    // connect_timeout caps the wait on an unreachable server at ten seconds; application_name
    // labels the session on the server.
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=armavelo"));
}

} // namespace armavelo
