/*
 * Asks the server whether a newer version exists, while letting the operator interact only with
 * the waiting window. It then reports the outcome and, if the operator agrees and the folder can
 * be written, runs the download window. ChecaNovaVersao returns false only when the new version
 * has replaced this one, so the caller knows to end the program.
 */
#include "UpdateCommand.h"

#include "TfrmDownloadNovaVersao.h"
#include "TfrmVerificaInternet.h"
#include "app/DialogService.h"
#include "app/ProgramInfo.h"
#include "app/Session.h"
#include "update/ChecaVersao.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace armavelo {

UpdateCommand::UpdateCommand(Session &dados, QWidget *parent)
    : m_dados(dados), m_parent(parent), m_settings(UpdateSettings::fromConfig(dados.config())),
      m_localVersion(ProgramInfo::fileVersion()), m_programDir(ProgramInfo::programDir())
{
}

bool UpdateCommand::ChecaNovaVersao(bool Avisa)
{
    auto &dialogs = DialogService::instance();
    ChecaVersao check(m_settings);
    check.setDatabase(&m_dados.Conexao);
    check.setLocalVersion(m_localVersion);
    check.setProgramDir(m_programDir);
    QEventLoop loop;
    QPointer<TfrmVerificaInternet> window;
    // The waiting window deletes itself on close, and its finished signal wakes the loop so the
    // outcome is read again.
    QObject::connect(&check, &ChecaVersao::verificandoConectividade, [&](TThreadInternet *checaInternet) {
        window = new TfrmVerificaInternet(checaInternet, m_parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(window, &QDialog::finished, &loop, &QEventLoop::quit);
        window->show();
    });
    QObject::connect(&check, &ChecaVersao::finished, &loop, &QEventLoop::quit);
    check.start();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // While the waiting window is up it is modal and takes the operator's click; after it, the
    // short version file request takes no input, so no other command can start meanwhile.
    while (check.outcome() == ChecaVersao::Outcome::Running)
        loop.exec(window && window->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    // The QPointer is null once the window has deleted itself, so this removes only a window that
    // is still there.
    delete window;

    if (!check.databaseError().isEmpty())
        dialogs.error(QStringLiteral("Erro"), check.databaseError());
    switch (check.outcome()) {
    case ChecaVersao::Outcome::Running:
    // A check still running here is treated like an unreachable server: nothing is shown and the
    // program goes on.
    case ChecaVersao::Outcome::Unreachable:
        return true;
    case ChecaVersao::Outcome::Failed:
        dialogs.warning(ChecaVersao::tituloFalha, ChecaVersao::mensagemFalha);
        return true;
    case ChecaVersao::Outcome::Current:
        if (Avisa)
            dialogs.information(ChecaVersao::tituloAtualizada,
                                ChecaVersao::mensagemAtualizada(ProgramInfo::shortName()));
        return true;
    case ChecaVersao::Outcome::Newer:
        break;
    }
    if (!check.canInstall()) {
        dialogs.information(ChecaVersao::tituloAtualizacao,
                            ChecaVersao::mensagemSomenteLeitura(check.serverVersion(), m_programDir));
        return true;
    }
    if (!dialogs.question(ChecaVersao::tituloAtualizacao, ChecaVersao::perguntaAtualizar))
        return true;
    // An optional hook can stop the installation before anything is downloaded.
    if (m_beforeInstall && !m_beforeInstall())
        return true;
    TfrmDownloadNovaVersao download(m_settings, m_programDir, m_parent);
    download.setExpectedVersion(check.serverVersion());
    if (m_restart)
        download.setRestart(m_restart);
    download.exec();
    // replaced is true only after a successful install, so false here means this program must end.
    return !download.replaced();
}

} // namespace armavelo
