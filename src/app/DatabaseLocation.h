#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class QSqlDatabase;

namespace armavelo {

class SqlDialect;

// Where the database is: a folder holding the program's file (one workstation, no set-up) or a
// PostgreSQL server given by a connection URI without password
// ("postgresql://usuario@host:porta/banco"). The password of a server comes from libpq's own
// places (~/.pgpass, PGPASSFILE) or from setPassword().
class DatabaseLocation
{
public:
    enum class Kind { None, Folder, Server };

    DatabaseLocation() = default;
    static DatabaseLocation folder(const QString &folder);
    // Parses `uri`; an unusable one (other scheme, no database name, a password in it) gives a
    // location of Kind::None with `error` set in Portuguese.
    static DatabaseLocation server(const QString &uri, QString *error = nullptr);

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != Kind::None; }
    bool isServer() const { return m_kind == Kind::Server; }

    // Folder only: the folder and the database file in it.
    QString folderPath() const { return m_folder; }
    QString file() const;

    // Server only.
    QString uri() const { return m_uri.toString(); }
    QString host() const;
    int port() const;
    QString databaseName() const;
    QString user() const { return m_uri.userName(); }
    void setPassword(const QString &password) { m_password = password; }
    // The same server, another database on it (a maintenance database creating test databases).
    DatabaseLocation withDatabase(const QString &name) const;

    // How messages name it: the folder, or the URI.
    QString describe() const;
    // The engine's dialect for this location.
    std::shared_ptr<const SqlDialect> dialect() const;
    // Sets the connection's database name (the file) or server, port, user and password.
    void applyTo(QSqlDatabase &db) const;

private:
    Kind m_kind = Kind::None;
    QString m_folder;
    QUrl m_uri;
    QString m_password;
};

} // namespace armavelo
