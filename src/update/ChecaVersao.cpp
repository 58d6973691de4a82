/*
 * Runs the version check as a chain of asynchronous steps linked by signals. start launches the
 * connectivity thread, connectivityDone starts an HTTP GET of the version file, and
 * versionFileDone compares the versions. Each path ends in finish, which records the outcome and
 * emits finished. cancel stops whichever step is live, and the static strings are the texts a
 * caller shows for each outcome.
 */
#include "ChecaVersao.h"

#include "HttpGet.h"
#include "ProgramFolderSwap.h"
#include "ReleaseVersion.h"
#include "TThreadInternet.h"
#include "app/Database.h"
#include "app/InstallLayout.h"
#include "app/ProgramInfo.h"

#include <QDate>

namespace armavelo {

const QString ChecaVersao::mensagemFalha = QStringLiteral(
    "O sistema não conseguiu checar novas versões! Tente novamente mais tarde ou verifique as configurações do Proxy!");
const QString ChecaVersao::tituloFalha = QStringLiteral("Erro");
const QString ChecaVersao::tituloAtualizada = QStringLiteral("Versão atualizada");
const QString ChecaVersao::perguntaAtualizar =
    QStringLiteral("Existe uma nova versão disponível. Deseja atualizar agora?");
const QString ChecaVersao::tituloAtualizacao = QStringLiteral("Atualização");

QString ChecaVersao::mensagemAtualizada(const QString &shortName)
{
    return QStringLiteral("A sua versão do ") + shortName + QStringLiteral(" está atualizada!");
}

QString ChecaVersao::mensagemSomenteLeitura(const QString &version, const QString &programDir)
{
    // An installed layout gets the package-manager text; any other read-only folder gets the text
    // that names the folder.
    if (InstallLayout(programDir).installed())
        return QStringLiteral("Existe uma nova versão disponível (%1). Este programa foi instalado pelo pacote do "
                              "sistema: instale a nova versão pelo gerenciador de pacotes do sistema (apt).")
            .arg(version);
    return QStringLiteral("Existe uma nova versão disponível (%1), mas a pasta do programa (%2) não pode ser "
                          "alterada por este usuário. Instale a nova versão pelo gerenciador de pacotes do sistema.")
        .arg(version, programDir);
}

// m_writable starts as ProgramFolderSwap::canWrite; setWritableProbe replaces it.
ChecaVersao::ChecaVersao(const UpdateSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_localVersion(ProgramInfo::fileVersion()),
      m_programDir(ProgramInfo::programDir()), m_writable(&ProgramFolderSwap::canWrite)
{
}

ChecaVersao::~ChecaVersao() = default;

void ChecaVersao::start()
{
    // Running marks the check as live; cancel does nothing in any other state, so a finished check
    // cannot be cancelled.
    m_outcome = Outcome::Running;
    m_connectivity =
        new TThreadInternet(QUrl(m_settings.servidor), m_settings.proxy, m_settings.connectTimeoutMs, this);
    connect(m_connectivity, &TThreadInternet::finished, this, &ChecaVersao::connectivityDone);
    m_connectivity->start();
    // Emitted after the thread has started, so a receiver can offer to cancel a check that is
    // already running.
    Q_EMIT verificandoConectividade(m_connectivity);
}

void ChecaVersao::cancel()
{
    if (m_outcome != Outcome::Running)
        return;
    // The thread is cancelled first while it runs; the GET exists only once connectivity has
    // succeeded.
    if (m_connectivity && m_connectivity->isRunning()) {
        m_connectivity->cancel();
        return;
    }
    if (m_get)
        m_get->cancel();
}

void ChecaVersao::connectivityDone(bool reached)
{
    if (!reached) {
        m_failure = QStringLiteral("não foi possível conectar a %1").arg(m_settings.servidor);
        finish(Outcome::Unreachable);
        return;
    }
    m_get = new HttpGet(m_settings.proxy, this);
    m_get->setUserAgent("Mozilla/5.0 (compatible; Armavelo)");
    m_get->setTimeout(m_settings.transferTimeoutMs);
    // A version file is a line; anything big is not one.
    m_get->setMaxSize(64 * 1024);
    connect(m_get, &HttpGet::finished, this, &ChecaVersao::versionFileDone);
    m_get->start(m_settings.versionUrl());
}

void ChecaVersao::versionFileDone()
{
    if (!m_get->ok()) {
        // A cancelled GET ends as Unreachable, the outcome cancel promises; any other failure is
        // Failed and carries the URL and the error text.
        m_failure = m_get->cancelled()
                        ? QStringLiteral("cancelado")
                        : QStringLiteral("%1: %2").arg(m_settings.versionUrl().toString(), m_get->errorText());
        finish(m_get->cancelled() ? Outcome::Unreachable : Outcome::Failed);
        return;
    }
    const auto server = ReleaseVersion::fromVersionFile(m_get->data());
    const auto local = ReleaseVersion::parse(m_localVersion);
    // If either version cannot be parsed, the check fails before moveDataSite, so the next
    // start-up checks again.
    if (!server || !local) {
        m_failure = QStringLiteral("o arquivo de versão não traz um número de versão");
        finish(Outcome::Failed);
        return;
    }
    m_serverVersion = server->toString();
    // Reached for both Newer and Current, so any successful read moves the next automatic check.
    moveDataSite();
    if (*local < *server) {
        // The package manager owns an installed program's files, whatever their permissions.
        m_canInstall = InstallLayout(m_programDir).replacesItself() && m_writable(m_programDir);
        finish(Outcome::Newer);
    } else {
        finish(Outcome::Current);
    }
}

void ChecaVersao::moveDataSite()
{
    if (!m_db)
        return;
    try {
        // For example, a check made on the 1st of a month sets DataSite 25 days later, to the
        // 26th. A database error is kept in databaseError and leaves the outcome unchanged.
        m_db->exec(QStringLiteral("UPDATE Versao SET DataSite = :Data"),
                   {{QStringLiteral("Data"), QDate::currentDate().addDays(25)}});
    } catch (const DatabaseError &e) {
        m_databaseError = e.message();
    }
}

void ChecaVersao::finish(Outcome outcome)
{
    m_outcome = outcome;
    Q_EMIT finished();
}

} // namespace armavelo
