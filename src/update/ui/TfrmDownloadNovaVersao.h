#pragma once

#include "update/UpdateSettings.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;

namespace armavelo {

class UpdateInstaller;

// "Baixando nova versão": downloads, checks and installs the release with progress in kb and the
// time still to go. On success it starts the new program and closes with Accepted (replaced()
// is then true and the caller ends this program); on failure it says why and stays open, with
// nothing changed, until the operator closes it. Closing it during the download cancels it.
class TfrmDownloadNovaVersao : public QDialog
{
    Q_OBJECT
public:
    using RestartFunction = std::function<bool(const QString &program)>;

    TfrmDownloadNovaVersao(const UpdateSettings &settings, const QString &programDir, QWidget *parent = nullptr);
    ~TfrmDownloadNovaVersao() override;

    // The package's path on the server ("/pub/armavelo/Armavelo.zip").
    QString arquivoAtualizacao;
    QString unidade;
    qint64 qtdDiv = 1024;
    QElapsedTimer Inicio;

    // The version the server announced; the signed package must be that one.
    void setExpectedVersion(const QString &version) { m_expectedVersion = version; }
    // Starts the new program (default: detached, with this program's arguments).
    void setRestart(RestartFunction restart) { m_restart = std::move(restart); }
    // How long after showing the work starts, so the window is painted first.
    void setStartDelay(int ms) { m_startDelayMs = ms; }

    bool replaced() const { return m_replaced; }
    UpdateInstaller *installer() const { return m_installer; }
    QLabel *lblStatus() const { return m_lblStatus; }
    QLabel *lblTempo() const { return m_lblTempo; }
    QProgressBar *pbProgresso() const { return m_pbProgresso; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void Timer1Timer();
    void downloadBegin(const QString &host);
    void downloadProgress(qint64 received, qint64 total);
    void installerFinished();

    QString m_programDir;
    QString m_programFile;
    QString m_expectedVersion;
    UpdateInstaller *m_installer;
    RestartFunction m_restart;
    QLabel *m_lblStatus;
    QLabel *m_lblTempo;
    QProgressBar *m_pbProgresso;
    int m_startDelayMs = 400;
    bool m_started = false;
    bool m_replaced = false;
};

} // namespace armavelo
