#pragma once

#include "UpdateSettings.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace armavelo {

class HttpGet;

// Downloads a release, checks it and puts it in place of the program's files:
// 1. the signature "Armavelo.zip.minisig" and the package "Armavelo.zip", into memory;
// 2. the signature must come from the configured key, hold for the package and name in its
//    trusted comment the version the server announced (so an older signed release cannot be
//    passed off as the new one);
// 3. every entry is unpacked into a staging folder beside the program and checked;
// 4. only then the files are swapped (old ones kept as ".ant"), undone on any failure.
// Until step 4 nothing in the program folder changes; a failure or a cancel leaves it as it was.
class UpdateInstaller : public QObject
{
    Q_OBJECT
public:
    UpdateInstaller(const UpdateSettings &settings, const QString &programDir, QObject *parent = nullptr);
    ~UpdateInstaller() override;

    // The version the server's version file announced.
    void setExpectedVersion(const QString &version) { m_expectedVersion = version; }
    // The package's path on the server (default "/pub/armavelo/Armavelo.zip"); the signature is
    // beside it with ".minisig".
    void setPackagePath(const QString &path) { m_packagePath = path; }
    // The server chosen for this installation (primary or mirror), or another one.
    QString server() const { return m_server; }
    void setServer(const QString &base) { m_server = base; }
    QUrl packageUrl() const;
    QUrl signatureUrl() const;

    void start();
    // Stops a download at once; nothing has changed on disk by then.
    void cancel();

    bool running() const { return m_running; }
    bool succeeded() const { return m_succeeded; }
    bool cancelled() const { return m_cancelled; }
    QString errorText() const { return m_error; }
    // The files that were replaced or added, relative to the program folder.
    const QStringList &installedFiles() const { return m_installed; }

    // The package download starts on `host`.
    std::function<void(const QString &host)> onBegin;
    std::function<void(qint64 received, qint64 total)> onProgress;
    // A step after the download ("Verificando a assinatura...").
    std::function<void(const QString &text)> onStep;

    // Starts the new program, detached from this process.
    static bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir);
    // The program's executables among `files` (relative to `programDir`) each asked "--version";
    // empty when every one answered, else the Portuguese reason of the first that did not.
    static QString checkStarts(const QString &programDir, const QStringList &files);

Q_SIGNALS:
    void finished();

private:
    void signatureDone();
    void packageDone();
    void install(const QByteArray &package);
    void fail(const QString &text);
    void step(const QString &text);

    UpdateSettings m_settings;
    QString m_programDir;
    QString m_server;
    QString m_packagePath;
    QString m_expectedVersion;
    HttpGet *m_get = nullptr;
    QByteArray m_signature;
    QStringList m_installed;
    QString m_error;
    bool m_running = false;
    bool m_succeeded = false;
    bool m_cancelled = false;
};

} // namespace armavelo
