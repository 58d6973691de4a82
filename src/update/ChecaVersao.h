#pragma once

#include "TThreadInternet.h"
#include "UpdateSettings.h"

#include <QObject>

#include <functional>

namespace armavelo {

class Database;
class HttpGet;

// The version check: the connectivity check on the primary server, then its version file,
// compared part by part with the running program's version. Whenever the version file was read,
// the next automatic check is set 25 days ahead (Versao.DataSite); an unreachable server or a
// failed version file leaves it, so the next start-up checks again. Asks nothing: the window or
// the command-line tool decides what to say from outcome().
class ChecaVersao : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Running, Unreachable, Failed, Current, Newer };

    explicit ChecaVersao(const UpdateSettings &settings, QObject *parent = nullptr);
    ~ChecaVersao() override;

    // Where DataSite is kept; without one the check records nothing.
    void setDatabase(Database *db) { m_db = db; }
    // Defaults: the program's own version and folder.
    void setLocalVersion(const QString &version) { m_localVersion = version; }
    void setProgramDir(const QString &dir) { m_programDir = dir; }
    // For tests: whether the program folder can be written.
    void setWritableProbe(std::function<bool(const QString &)> probe) { m_writable = std::move(probe); }

    void start();
    // Ends the check as unreachable (the operator gave up waiting).
    void cancel();

    Outcome outcome() const { return m_outcome; }
    QString serverVersion() const { return m_serverVersion; }
    QString localVersion() const { return m_localVersion; }
    // False for a folder this user cannot write (a system-wide install).
    bool canInstall() const { return m_canInstall; }
    // Why the check failed (for the command-line tool; the window shows mensagemFalha).
    QString failureReason() const { return m_failure; }
    // Set when DataSite could not be written.
    QString databaseError() const { return m_databaseError; }

    static const QString mensagemFalha;
    static const QString tituloFalha;
    static QString mensagemAtualizada(const QString &shortName);
    static const QString tituloAtualizada;
    static const QString perguntaAtualizar;
    static const QString tituloAtualizacao;
    // Why a newer version is only reported: the program was installed by the package (it never
    // replaces itself), or its folder cannot be written by this user.
    static QString mensagemSomenteLeitura(const QString &version, const QString &programDir);

Q_SIGNALS:
    // The connectivity check is running: a window may show it and offer to cancel it.
    void verificandoConectividade(TThreadInternet *checaInternet);
    void finished();

private:
    void connectivityDone(bool reached);
    void versionFileDone();
    void finish(Outcome outcome);
    void moveDataSite();

    UpdateSettings m_settings;
    Database *m_db = nullptr;
    QString m_localVersion;
    QString m_programDir;
    std::function<bool(const QString &)> m_writable;
    TThreadInternet *m_connectivity = nullptr;
    HttpGet *m_get = nullptr;
    Outcome m_outcome = Outcome::Running;
    QString m_serverVersion;
    QString m_failure;
    QString m_databaseError;
    bool m_canInstall = true;
};

} // namespace armavelo
