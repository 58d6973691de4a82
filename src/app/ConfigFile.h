#pragma once

#include "IniFile.h"

#include <QString>

namespace armavelo {

// The configuration file: in a portable copy the executable's path with ".conf" (so it lies beside
// the program), in an installed program the user's own file (InstallLayout::configPath); plus a
// read-only, system-wide file that can name the database folder for every user of the machine.
class ConfigFile
{
public:
    explicit ConfigFile(const QString &path = defaultPath());

    static QString defaultPath();
    // The program's own file (armavelo.conf beside the executables, or the user's file of an
    // installed program; ARMAVELO_CONF overrides), also for the command-line tool.
    static QString programConfigPath();
    // Read-only fallback for [Dados] Banco; overridable for tests and packagers.
    static QString systemPath();
    static void setSystemPath(const QString &path);

    QString path() const { return m_ini.path(); }
    bool exists() const { return m_ini.exists(); }
    IniFile &ini() { return m_ini; }

    QString value(const QString &section, const QString &key) const { return m_ini.value(section, key); }
    bool setValue(const QString &section, const QString &key, const QString &value);

    QString banco() const;
    bool setBanco(const QString &folder);
    QString systemBanco() const;
    // [Dados] Servidor: a PostgreSQL connection URI without password; when set, Banco is ignored.
    QString servidor() const;
    bool setServidor(const QString &uri);
    // [Dados] Senha of the server's user, stored scrambled as the proxy's (empty: libpq's own
    // places, ~/.pgpass or PGPASSFILE).
    QString senhaServidor() const;
    bool setSenhaServidor(const QString &senha);

    QString proxyServidor() const;
    QString proxyPorta() const;
    QString proxyUsuario() const; // already unscrambled
    QString proxySenha() const;   // already unscrambled
    // Writes Servidor, Porta, Usuario and Senha in this order, the last two scrambled (Embaralha).
    bool setProxy(const QString &servidor, const QString &porta, const QString &usuario, const QString &senha);

    // Hash of the service login's password; empty means the service login is off. The key is
    // written with the default password's hash when it is missing, never in the clear.
    QString servicePasswordHash();
    QString supportChatUrl() const;
    QString mailCommand() const;

    static const char *const defaultServicePasswordHash;

private:
    IniFile m_ini;
};

} // namespace armavelo
