/*
 * Wraps an IniFile at a chosen path and maps named settings to the sections Dados, Proxy,
 * Seguranca, Suporte and Email. Passwords and proxy credentials pass through Rotinas::Embaralha
 * both when read and when written, and the system-wide file is opened through its own IniFile on
 * each call. A newly created file gets the service password key as soon as its first other setting
 * is written.
 */
#include "ConfigFile.h"

#include "InstallLayout.h"
#include "Rotinas.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace armavelo {

namespace {
// Empty until setSystemPath is called; once set, it takes precedence over the environment.
QString g_systemPath;
const QString kDados = QStringLiteral("Dados");
const QString kProxy = QStringLiteral("Proxy");
const QString kSeguranca = QStringLiteral("Seguranca");
} // namespace

// Argon2id hash of the support staff's long-standing master password.
const char *const ConfigFile::defaultServicePasswordHash =
    "$argon2id$v=19$m=65536,t=2,p=1$a61y2UnHcq/wiaK5EDLomQ$oSbNwZwGB315BAjxBHjJqCHUFiO7xgJz9yVG337Gk5s";

ConfigFile::ConfigFile(const QString &path) : m_ini(path) {}

QString ConfigFile::defaultPath()
{
    const InstallLayout layout = InstallLayout::current();
    if (layout.installed())
        return layout.configPath();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString base =
        exe.suffix().isEmpty() ? exe.filePath() : exe.path() + QLatin1Char('/') + exe.completeBaseName();
    return base + QStringLiteral(".conf");
}

QString ConfigFile::programConfigPath()
{
    const QString env = qEnvironmentVariable("ARMAVELO_CONF");
    return env.isEmpty() ? InstallLayout::current().configPath() : env;
}

QString ConfigFile::systemPath()
{
    // Order of precedence: a path set by setSystemPath, then ARMAVELO_SYSTEM_CONF, then the fixed
    // system location.
    if (!g_systemPath.isEmpty())
        return g_systemPath;
    const QString env = qEnvironmentVariable("ARMAVELO_SYSTEM_CONF");
    if (!env.isEmpty())
        return env;
    return QStringLiteral("/etc/xdg/Tavromelix Sistemas/Armavelo.conf");
}

void ConfigFile::setSystemPath(const QString &path)
{
    g_systemPath = path;
}

bool ConfigFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const bool created = !m_ini.exists();
    const bool ok = m_ini.setValue(section, key, value);
    // When this write created the file, the default service hash is added at once, unless the
    // write was that key itself.
    if (ok && created && !(section == kSeguranca && key == QLatin1String("SenhaServico")))
        servicePasswordHash();
    return ok;
}

QString ConfigFile::banco() const
{
    return m_ini.value(kDados, QStringLiteral("Banco"));
}

bool ConfigFile::setBanco(const QString &folder)
{
    return setValue(kDados, QStringLiteral("Banco"), folder);
}

QString ConfigFile::systemBanco() const
{
    IniFile system(systemPath());
    return system.value(kDados, QStringLiteral("Banco"));
}

QString ConfigFile::proxyServidor() const
{
    return m_ini.value(kProxy, QStringLiteral("Servidor"));
}

QString ConfigFile::servidor() const
{
    return m_ini.value(kDados, QStringLiteral("Servidor")).trimmed();
}

bool ConfigFile::setServidor(const QString &uri)
{
    return setValue(kDados, QStringLiteral("Servidor"), uri.trimmed());
}

QString ConfigFile::senhaServidor() const
{
    return Rotinas::Embaralha(m_ini.value(kDados, QStringLiteral("Senha")));
}

bool ConfigFile::setSenhaServidor(const QString &senha)
{
    return setValue(kDados, QStringLiteral("Senha"), Rotinas::Embaralha(senha));
}

QString ConfigFile::proxyPorta() const
{
    return m_ini.value(kProxy, QStringLiteral("Porta"));
}

QString ConfigFile::proxyUsuario() const
{
    return Rotinas::Embaralha(m_ini.value(kProxy, QStringLiteral("Usuario")));
}

QString ConfigFile::proxySenha() const
{
    return Rotinas::Embaralha(m_ini.value(kProxy, QStringLiteral("Senha")));
}

bool ConfigFile::setProxy(const QString &servidor, const QString &porta, const QString &usuario, const QString &senha)
{
    // The && chain stops at the first failed write, leaving the later keys as they were.
    return setValue(kProxy, QStringLiteral("Servidor"), servidor) && setValue(kProxy, QStringLiteral("Porta"), porta) &&
           setValue(kProxy, QStringLiteral("Usuario"), Rotinas::Embaralha(usuario)) &&
           setValue(kProxy, QStringLiteral("Senha"), Rotinas::Embaralha(senha));
}

QString ConfigFile::servicePasswordHash()
{
    bool found = false;
    const QString hash = m_ini.value(kSeguranca, QStringLiteral("SenhaServico"), &found);
    if (found)
        return hash;
    // A missing key is written with the default hash, and that hash is returned whether or not the
    // write succeeds.
    const QString fallback = QString::fromLatin1(defaultServicePasswordHash);
    m_ini.setValue(kSeguranca, QStringLiteral("SenhaServico"), fallback);
    return fallback;
}

QString ConfigFile::supportChatUrl() const
{
    const QString url = m_ini.value(QStringLiteral("Suporte"), QStringLiteral("Chat"));
    // An empty or missing entry falls back on a fixed support address.
    return url.isEmpty() ? QStringLiteral("https://www.tavromelix.com.br/suporte/chat") : url;
}

QString ConfigFile::mailCommand() const
{
    const QString command = m_ini.value(QStringLiteral("Email"), QStringLiteral("Comando"));
    // An empty or missing entry falls back on xdg-email.
    return command.isEmpty() ? QStringLiteral("xdg-email") : command;
}

} // namespace armavelo
