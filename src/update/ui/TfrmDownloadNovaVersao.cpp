/*
 * Runs the installer behind a modal progress window. Showing the window schedules the start after
 * a short delay, the installer's callbacks update the bar and the labels, and its finished signal
 * either reports the failure or restarts the program and accepts. The installer is a child of the
 * dialog and is cancelled whenever the dialog is closed or rejected.
 */
#include "TfrmDownloadNovaVersao.h"

#include "app/DialogService.h"
#include "update/DownloadProgress.h"
#include "update/UpdateInstaller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace armavelo {

TfrmDownloadNovaVersao::TfrmDownloadNovaVersao(const UpdateSettings &settings, const QString &programDir,
                                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      arquivoAtualizacao(UpdateSettings::pasta + UpdateSettings::arquivoPacote), m_programDir(programDir),
      // Taken now: once the swap has renamed the running file, the system reports the ".ant" name.
      m_programFile(QDir(programDir).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName())),
      m_installer(new UpdateInstaller(settings, programDir, this))
{
    setObjectName(QStringLiteral("frmDownloadNovaVersao"));
    setWindowTitle(QStringLiteral("Baixando nova versão"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *aguarde = new QLabel(QStringLiteral("Aguarde. Baixando nova versão."), this);
    aguarde->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(aguarde);
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setWordWrap(true);
    layout->addWidget(m_lblStatus);
    m_pbProgresso = new QProgressBar(this);
    m_pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    m_pbProgresso->setRange(0, 1);
    m_pbProgresso->setValue(0);
    layout->addWidget(m_pbProgresso);
    m_lblTempo = new QLabel(this);
    m_lblTempo->setObjectName(QStringLiteral("lblTempo"));
    layout->addWidget(m_lblTempo);
    setMinimumWidth(420);

    // The default restart passes on this program's arguments without the program name, and starts
    // the program in its own folder.
    m_restart = [](const QString &program) {
        return UpdateInstaller::startProgram(program, QCoreApplication::arguments().mid(1), QFileInfo(program).path());
    };
    m_installer->onBegin = [this](const QString &host) { downloadBegin(host); };
    m_installer->onProgress = [this](qint64 received, qint64 total) { downloadProgress(received, total); };
    // repaint draws the status at once instead of waiting for the event loop; the time estimate is
    // cleared because it no longer applies after the download.
    m_installer->onStep = [this](const QString &text) {
        m_lblStatus->setText(text);
        m_lblTempo->clear();
        m_lblStatus->repaint();
    };
    connect(m_installer, &UpdateInstaller::finished, this, &TfrmDownloadNovaVersao::installerFinished);
}

TfrmDownloadNovaVersao::~TfrmDownloadNovaVersao() = default;

void TfrmDownloadNovaVersao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the flag makes the installer start only on the first
    // show.
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(m_startDelayMs, this, &TfrmDownloadNovaVersao::Timer1Timer);
}

void TfrmDownloadNovaVersao::Timer1Timer()
{
    // Closed before the work began.
    if (!isVisible())
        return;
    // The package path and the expected version are handed over only now, so values set on the
    // dialog after construction still count.
    m_installer->setPackagePath(arquivoAtualizacao);
    m_installer->setExpectedVersion(m_expectedVersion);
    m_installer->start();
}

void TfrmDownloadNovaVersao::downloadBegin(const QString &host)
{
    // The unit, the bar and the clock are reset each time a package download begins.
    unidade = QStringLiteral("kb");
    qtdDiv = 1024;
    m_pbProgresso->setRange(0, 1);
    m_pbProgresso->setValue(0);
    m_lblStatus->setText(DownloadProgress::conectando(host));
    m_lblTempo->clear();
    Inicio.start();
}

void TfrmDownloadNovaVersao::downloadProgress(qint64 received, qint64 total)
{
    // The bar counts kilobytes, so packages past 2 GB still fit its int range.
    if (total > 0)
        m_pbProgresso->setRange(0, int(total / qtdDiv));
    // With qtdDiv 1024, a total of 3,145,728 bytes gives a range of 0 to 3072, and 1,048,576 bytes
    // received shows 1024. When the total is unknown, the bar keeps its previous range.
    m_pbProgresso->setValue(int(received / qtdDiv));
    m_lblStatus->setText(DownloadProgress::baixando(received, total, unidade, qtdDiv));
    m_lblTempo->setText(DownloadProgress::tempoRestante(received, total, Inicio.elapsed()));
}

void TfrmDownloadNovaVersao::installerFinished()
{
    // A cancel ends quietly with only the status text. Any other failure also shows the
    // installer's reason in an error dialog, and the window stays open.
    if (!m_installer->succeeded()) {
        m_lblStatus->setText(m_installer->cancelled() ? QStringLiteral("Download cancelado.")
                                                      : QStringLiteral("A atualização não foi instalada."));
        m_lblTempo->clear();
        if (!m_installer->cancelled())
            DialogService::instance().error(QStringLiteral("Erro"), m_installer->errorText());
        return;
    }
    m_lblStatus->setText(QStringLiteral("Nova versão instalada. Reiniciando..."));
    m_lblTempo->clear();
    // replaced is set even when the restart fails, because the files have already been swapped and
    // the caller must still end this program.
    if (!m_restart(m_programFile)) {
        DialogService::instance().warning(QStringLiteral("Atualização"),
                                          QStringLiteral("A nova versão foi instalada, mas não pôde ser iniciada. "
                                                         "Feche o programa e abra-o novamente."));
    }
    m_replaced = true;
    accept();
}

void TfrmDownloadNovaVersao::closeEvent(QCloseEvent *event)
{
    // Both close paths cancel the installer, so closing the window by any means stops a running
    // download.
    m_installer->cancel();
    QDialog::closeEvent(event);
}

void TfrmDownloadNovaVersao::reject()
{
    m_installer->cancel();
    QDialog::reject();
}

} // namespace armavelo
