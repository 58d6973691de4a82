/*
 * Implements the dialog that picks the database folder. Confirma, a newly created database and a
 * finished import are the three ways that end with ConfigFile::setBanco followed by accept.
 * Confirma first requires DatabaseCreator::existsIn. Cancela rejects without writing anything. The
 * import runs in-line with the dialog disabled, and its progress callback repaints the bar between
 * stages.
 */
#include "TformConfigBD.h"

#include "TformNovoBanco.h"
#include "app/ConfigFile.h"
#include "app/DatabaseCreator.h"
#include "app/DialogService.h"
#include "exchange/OldDatabaseImport.h"

#include <QCoreApplication>

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace armavelo {

TformConfigBD::TformConfigBD(ConfigFile &config, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_config(config)
{
    setObjectName(QStringLiteral("formConfigBD"));
    setWindowTitle(QStringLiteral("Configuração do banco de dados do sistema"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Informe o caminho onde está o banco de dados"), this));
    auto *row = new QHBoxLayout;
    // The field starts with the folder the configuration already holds.
    m_edit = new QLineEdit(m_config.banco(), this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(380);
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btProcurar"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Clique aqui para selecionar a pasta onde está o banco de dados"));
    row->addWidget(m_edit);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("Exemplo: /srv/armavelo/Dados"), this));
    auto *buttons = new QHBoxLayout;
    auto *novo = new QPushButton(QStringLiteral("Criar &novo banco..."), this);
    novo->setObjectName(QStringLiteral("btNovoBanco"));
    auto *importar = new QPushButton(QStringLiteral("&Importar banco antigo..."), this);
    importar->setObjectName(QStringLiteral("btImportarBanco"));
    auto *ok = new QPushButton(QStringLiteral("&Confirma"), this);
    ok->setObjectName(QStringLiteral("btConfirma"));
    // As the default button, Confirma is pressed by Enter in the field.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    cancel->setObjectName(QStringLiteral("btCancela"));
    buttons->addWidget(novo);
    buttons->addWidget(importar);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgImportacao"));
    // The bar stays hidden except while an import runs.
    m_progress->setVisible(false);
    layout->addWidget(m_progress);
    connect(importar, &QPushButton::clicked, this, &TformConfigBD::btImportarBancoClick);
    connect(browse, &QToolButton::clicked, this, &TformConfigBD::btProcurarClick);
    connect(ok, &QPushButton::clicked, this, &TformConfigBD::btConfirmaClick);
    connect(cancel, &QPushButton::clicked, this, &TformConfigBD::btCancelaClick);
    connect(novo, &QPushButton::clicked, this, &TformConfigBD::btNovoBancoClick);
}

void TformConfigBD::btProcurarClick()
{
    // Browsing starts in the home folder when the field is empty.
    const QString start = m_edit->text().isEmpty() ? QDir::homePath() : m_edit->text();
    const QString chosen =
        DialogService::instance().folder(QStringLiteral("Selecione a pasta está o banco de dados"), start);
    // An empty choice means the folder dialog was cancelled, and the field keeps its text.
    if (!chosen.isEmpty())
        m_edit->setText(QDir::toNativeSeparators(chosen));
}

void TformConfigBD::btConfirmaClick()
{
    const QString folder = m_edit->text();
    // On a folder that fails the check, the dialog stays open, the configuration is left as it
    // was, and the focus returns to the field.
    if (!DatabaseCreator::existsIn(folder)) {
        DialogService::instance().warning(QStringLiteral("Aviso"), QStringLiteral("O caminho informado não é válido!"));
        m_edit->setFocus();
        return;
    }
    // The configuration is written before accept, so the caller sees the new folder once exec
    // returns.
    m_config.setBanco(folder);
    accept();
}

void TformConfigBD::btCancelaClick()
{
    reject();
}

void TformConfigBD::btNovoBancoClick()
{
    TformNovoBanco novo(this);
    if (novo.exec() != QDialog::Accepted)
        return;
    // The new database's folder is stored without the existsIn check that Confirma makes.
    m_edit->setText(novo.pasta());
    m_config.setBanco(novo.pasta());
    accept();
}

void TformConfigBD::btImportarBancoClick()
{
    DialogService &dialogs = DialogService::instance();
    const QString source =
        dialogs.openFile(QStringLiteral("Selecione o banco de dados antigo"), QDir::homePath(),
                         QStringLiteral("Banco de dados ou backup (*.mdb *.bkp);;Todos os arquivos (*)"));
    // Cancelling either the file choice or the folder choice ends the import before anything runs.
    if (source.isEmpty())
        return;
    const QString destino =
        dialogs.folder(QStringLiteral("Selecione a pasta do banco de dados novo"), QDir::homePath());
    if (destino.isEmpty())
        return;
    OldDatabaseImport import;
    import.setProgress([this](const QString &stage, qint64 done, qint64 total) {
        // QProgressBar replaces %p with the percentage, so a stage label with half done shows as
        // that label followed by 50%.
        m_progress->setFormat(stage + QStringLiteral(" %p%"));
    // Totals are clamped to int. A total of 0 or less sets the maximum to 0, which makes the bar
    // show as busy.
    m_progress->setMaximum(total > 0 ? int(qMin<qint64>(total, INT_MAX)) : 0);
    m_progress->setValue(int(qMin<qint64>(done, INT_MAX)));
    // This window's loop turn, so the bar paints; the import itself asks nothing.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
});
m_progress->setVisible(true);
// The whole dialog is disabled during the run and enabled again afterwards, whether the import
// succeeded or failed.
setEnabled(false);
const bool ok = import.run(source, destino);
setEnabled(true);
m_progress->setVisible(false);
// After a failure the error is shown and the dialog stays open, with the configuration untouched.
if (!ok) {
    dialogs.error(QStringLiteral("Importação"), import.errorString());
    return;
}
const OldDatabaseImport::Report &report = import.report();
dialogs.information(QStringLiteral("Importação"), QStringLiteral("Banco de dados da versão %1 importado em %2.")
                                                      .arg(report.versionFound, QDir::toNativeSeparators(destino)));
m_edit->setText(QDir::toNativeSeparators(destino));
m_config.setBanco(destino);
accept();
} // namespace armavelo

} // namespace armavelo
