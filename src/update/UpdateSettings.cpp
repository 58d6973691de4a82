/*
 * Builds the update settings from the [Atualizacao] section, using a default for each empty value.
 * It also derives the addresses of the version file, the package and the signature by appending
 * the fixed folder and file name to a server base.
 */
#include "UpdateSettings.h"

#include "app/ConfigFile.h"
#include "app/Rotinas.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace armavelo {

namespace {

const QString kSection = QStringLiteral("Atualizacao");

QString withoutTrailingSlash(QString base)
{
    base = base.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QUrl fileUrl(const QString &server, const QString &name)
{
    return QUrl(withoutTrailingSlash(server) + UpdateSettings::pasta + name);
}

} // namespace

const QString UpdateSettings::pasta = QStringLiteral("/pub/armavelo/");
const QString UpdateSettings::arquivoVersao = QStringLiteral("versao.txt");
const QString UpdateSettings::arquivoPacote = QStringLiteral("Armavelo.zip");
const QString UpdateSettings::arquivoAssinatura = QStringLiteral("Armavelo.zip.minisig");
const QString UpdateSettings::servidorPadrao = QStringLiteral("https://www.tavromelix.com.br");
const QString UpdateSettings::espelhoPadrao = QStringLiteral("https://espelho.tavromelix.com.br");
// The maker's release key (minisign key id 1D24271D4D7251DF).
const QString UpdateSettings::chavePublicaPadrao =
    QStringLiteral("RWTfUXJNHSckHYMDsmqwCgwgw2J9mtvm0CeZccTg1XD0rGzSyTmELlq2");

UpdateSettings UpdateSettings::fromConfig(const ConfigFile &config)
{
    UpdateSettings settings;
    const QString servidor = config.value(kSection, QStringLiteral("Servidor")).trimmed();
    settings.servidor = withoutTrailingSlash(servidor.isEmpty() ? servidorPadrao : servidor);
    // A configured primary without a mirror serves everything; only the maker's own pair is split.
    const QString espelho = config.value(kSection, QStringLiteral("Espelho"));
    // With both Servidor and Espelho empty, the default mirror is used. With Servidor set and
    // Espelho empty, the mirror stays empty. A non-empty Espelho is used whatever Servidor holds.
    settings.espelho =
        withoutTrailingSlash(!espelho.isEmpty() ? espelho : (servidor.isEmpty() ? espelhoPadrao : QString()));
    const QString chave = config.value(kSection, QStringLiteral("ChavePublica")).trimmed();
    settings.chavePublica = chave.isEmpty() ? chavePublicaPadrao : chave;
    settings.proxy = Rotinas::LeProxy(config);
    return settings;
}

// Clearing the mirror makes packageServer return this one server for every installation.
void UpdateSettings::useOnlyServer(const QString &base)
{
    servidor = withoutTrailingSlash(base);
    espelho.clear();
}

QUrl UpdateSettings::versionUrl() const
{
    return fileUrl(servidor, arquivoVersao);
}

QString UpdateSettings::packageServer(const QByteArray &installationKey) const
{
    if (espelho.isEmpty())
        return servidor;
    // A cryptographic hash gives the same answer on every Qt version and machine.
    const QByteArray digest = QCryptographicHash::hash(installationKey, QCryptographicHash::Sha256);
    // Only the low bit of the first digest byte counts: 0x3B is odd and picks the mirror, while
    // 0x3A is even and picks the primary.
    return (quint8(digest.at(0)) & 1) ? espelho : servidor;
}

QUrl UpdateSettings::packageUrl(const QString &server) const
{
    return fileUrl(server, arquivoPacote);
}

QUrl UpdateSettings::signatureUrl(const QString &server) const
{
    return fileUrl(server, arquivoAssinatura);
}

QByteArray UpdateSettings::installationKey(const QString &programDir)
{
    // The newline separates the machine id from the folder, so a second installation folder on the
    // same machine gives a different key and may land on the other server.
    return QSysInfo::machineUniqueId() + '\n' + programDir.toUtf8();
}

} // namespace armavelo
