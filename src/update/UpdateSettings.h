#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

namespace armavelo {

class ConfigFile;

// Where releases come from and how they are trusted: the primary and mirror servers, the public
// key that signs the packages, the proxy and the time limits. Read from the configuration file
// ([Atualizacao] Servidor, Espelho, ChavePublica; [Proxy]); the defaults are the maker's.
struct UpdateSettings
{
    static UpdateSettings fromConfig(const ConfigFile &config);

    QString servidor;     // base address of the primary server, without a trailing "/"
    QString espelho;      // base address of the mirror; empty means the primary serves everything
    QString chavePublica; // base64 line of a minisign public key
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    int connectTimeoutMs = 15000;
    // A transfer that receives nothing for this long fails.
    int transferTimeoutMs = 30000;

    static const QString pasta;              // "/pub/armavelo/"
    static const QString arquivoVersao;      // "versao.txt"
    static const QString arquivoPacote;      // "Armavelo.zip"
    static const QString arquivoAssinatura;  // "Armavelo.zip.minisig"
    static const QString servidorPadrao;     // the maker's primary server
    static const QString espelhoPadrao;      // the maker's mirror
    static const QString chavePublicaPadrao; // the maker's signing key

    // Both servers set to `base` (a trailing "/" is dropped).
    void useOnlyServer(const QString &base);

    QUrl versionUrl() const;
    // The server that serves the package to this installation: installations are spread over the
    // primary and the mirror by a hash of `installationKey`, so each one always uses the same.
    QString packageServer(const QByteArray &installationKey) const;
    QUrl packageUrl(const QString &server) const;
    QUrl signatureUrl(const QString &server) const;
    // What tells this installation apart from others: the machine's id and the program folder.
    static QByteArray installationKey(const QString &programDir);
};

} // namespace armavelo
