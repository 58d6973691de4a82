/*
 * Dialog that chooses where the program's database lives: a local folder, a PostgreSQL server
 * given by URI and password, a newly created database, or one imported from the old platform.
 * Radio buttons switch which of the two input panels is shown. Each path that confirms writes its
 * choice into the ConfigFile and accepts the dialog. A local or imported choice clears any server
 * stored before, and a server is kept only after DatabaseCreator::verify passes.
 */
#include "TformConfigBD.h"

#include "TformNovoBanco.h"
#include "app/ConfigFile.h"
#include "app/DatabaseCreator.h"
#include "app/DatabaseLocation.h"
#include "app/DialogService.h"
#include "exchange/OldDatabaseImport.h"

#include <QCheckBox>
#include <QCoreApplication>

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace armavelo {

// The flags keep the dialog above other windows and, through CustomizeWindowHint with only a title
// hint, show a title bar without close or system-menu buttons.
TformConfigBD::TformConfigBD(ConfigFile &config, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_config(config)
{
    setObjectName(QStringLiteral("formConfigBD"));
    setWindowTitle(QStringLiteral("Configuração do banco de dados do sistema"));
    auto *layout = new QVBoxLayout(this);
    m_local = new QRadioButton(QStringLiteral("Arquivo local"), this);
    m_local->setObjectName(QStringLiteral("rbArquivoLocal"));
    m_server = new QRadioButton(QStringLiteral("Servidor PostgreSQL"), this);
    m_server->setObjectName(QStringLiteral("rbServidor"));
    auto *choice = new QHBoxLayout;
    choice->addWidget(m_local);
    choice->addWidget(m_server);
    choice->addStretch();
    layout->addLayout(choice);

    m_folderPart = new QWidget(this);
    auto *folderLayout = new QVBoxLayout(m_folderPart);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->addWidget(new QLabel(QStringLiteral("Informe o caminho onde está o banco de dados"), this));
    auto *row = new QHBoxLayout;
    // Starts from the stored local folder, so reopening the dialog shows the current setting.
    m_edit = new QLineEdit(m_config.banco(), this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(380);
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btProcurar"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Clique aqui para selecionar a pasta onde está o banco de dados"));
    row->addWidget(m_edit);
    row->addWidget(browse);
    folderLayout->addLayout(row);
    folderLayout->addWidget(new QLabel(QStringLiteral("Exemplo: /srv/armavelo/Dados"), this));
    layout->addWidget(m_folderPart);

    m_serverPart = new QWidget(this);
    auto *serverLayout = new QVBoxLayout(m_serverPart);
    serverLayout->setContentsMargins(0, 0, 0, 0);
    serverLayout->addWidget(new QLabel(QStringLiteral("Endereço do servidor"), this));
    // Prefilled with the stored server URI; the password field starts empty, so a stored password
    // is never displayed.
    m_serverUri = new QLineEdit(m_config.servidor(), this);
    m_serverUri->setObjectName(QStringLiteral("edServidor"));
    serverLayout->addWidget(m_serverUri);
    serverLayout->addWidget(new QLabel(QStringLiteral("Exemplo: postgresql://usuario@servidor:5432/armavelo"), this));
    serverLayout->addWidget(
        new QLabel(QStringLiteral("Senha (em branco: a do arquivo ~/.pgpass ou PGPASSFILE)"), this));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edSenha"));
    m_password->setEchoMode(QLineEdit::Password);
    serverLayout->addWidget(m_password);
    layout->addWidget(m_serverPart);
    (m_config.servidor().isEmpty() ? m_local : m_server)->setChecked(true);
    // Only m_local's signal is connected: the two radio buttons share a parent and are mutually
    // exclusive, so every switch toggles m_local.
    connect(m_local, &QRadioButton::toggled, this, &TformConfigBD::showChoice);
    // Called once by hand because setChecked ran before the connection existed, so that toggle
    // reached no slot.
    showChoice();
    auto *buttons = new QHBoxLayout;
    auto *novo = new QPushButton(QStringLiteral("Criar &novo banco..."), this);
    novo->setObjectName(QStringLiteral("btNovoBanco"));
    auto *importar = new QPushButton(QStringLiteral("&Importar banco antigo..."), this);
    importar->setObjectName(QStringLiteral("btImportarBanco"));
    auto *ok = new QPushButton(QStringLiteral("&Confirma"), this);
    ok->setObjectName(QStringLiteral("btConfirma"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("C&ancela"), this);
    cancel->setObjectName(QStringLiteral("btCancela"));
    buttons->addWidget(novo);
    buttons->addWidget(importar);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_ignorarOrfaos =
        new QCheckBox(QStringLiteral("Importar sem as movimentações &órfãs (produto ou pessoa apagados)"), this);
    m_ignorarOrfaos->setObjectName(QStringLiteral("chkIgnorarOrfaos"));
    layout->addWidget(m_ignorarOrfaos);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgImportacao"));
    // Hidden until an import runs.
    m_progress->setVisible(false);
    layout->addWidget(m_progress);
    connect(importar, &QPushButton::clicked, this, &TformConfigBD::btImportarBancoClick);
    connect(browse, &QToolButton::clicked, this, &TformConfigBD::btProcurarClick);
    connect(ok, &QPushButton::clicked, this, &TformConfigBD::btConfirmaClick);
    connect(cancel, &QPushButton::clicked, this, &TformConfigBD::btCancelaClick);
    connect(novo, &QPushButton::clicked, this, &TformConfigBD::btNovoBancoClick);
    // Typing goes straight into the location.
    (m_local->isChecked() ? m_edit : m_serverUri)->setFocus();
}

void TformConfigBD::btProcurarClick()
{
    const QString start = m_edit->text().isEmpty() ? QDir::homePath() : m_edit->text();
    const QString chosen =
        DialogService::instance().folder(QStringLiteral("Selecione a pasta em que está o banco de dados"), start);
    // An empty result leaves the field as it was.
    if (!chosen.isEmpty())
        m_edit->setText(QDir::toNativeSeparators(chosen));
}

void TformConfigBD::showChoice()
{
    m_folderPart->setVisible(m_local->isChecked());
    m_serverPart->setVisible(m_server->isChecked());
}

// Parses the URI, chooses the password, verifies the location, and only then stores the URI (and a
// typed password); any failure shows the message in error and puts the focus back on the URI.
bool TformConfigBD::confirmServer()
{
    QString error;
    DatabaseLocation server = DatabaseLocation::server(m_serverUri->text(), &error);
    if (server.isValid()) {
        // A blank password field falls back to the password saved earlier, so the user need not
        // type it again.
        server.setPassword(m_password->text().isEmpty() ? m_config.senhaServidor() : m_password->text());
        if (DatabaseCreator::verify(server, server.describe(), &error)) {
            m_config.setServidor(server.uri());
            // Only a typed password is saved; a blank field keeps the stored one instead of
            // erasing it.
            if (!m_password->text().isEmpty())
                m_config.setSenhaServidor(m_password->text());
            return true;
        }
    }
    // error carries whatever message the parse or the verification wrote.
    DialogService::instance().warning(QStringLiteral("Aviso"), error);
    m_serverUri->setFocus();
    return false;
}

void TformConfigBD::btConfirmaClick()
{
    // In server mode the method returns here either way; after a failure the dialog stays open.
    if (m_server->isChecked()) {
        if (confirmServer())
            accept();
        return;
    }
    const QString folder = m_edit->text();
    // The folder is taken as typed and must pass existsIn before anything is saved.
    if (!DatabaseCreator::existsIn(folder)) {
        DialogService::instance().warning(QStringLiteral("Aviso"), QStringLiteral("O caminho informado não é válido!"));
        m_edit->setFocus();
        return;
    }
    m_config.setBanco(folder);
    // Clearing the stored server makes the local folder the active choice, the same test the
    // constructor uses to pick the option.
    if (!m_config.servidor().isEmpty())
        m_config.setServidor(QString());
    accept();
}

void TformConfigBD::btCancelaClick()
{
    reject();
}

void TformConfigBD::btNovoBancoClick()
{
    // Runs modally on the stack; only an accepted dialog changes anything here.
    TformNovoBanco novo(this);
    if (novo.exec() != QDialog::Accepted)
        return;
    m_edit->setText(novo.pasta());
    // The new folder is saved without the existsIn check that Confirma applies.
    m_config.setBanco(novo.pasta());
    if (!m_config.servidor().isEmpty())
        m_config.setServidor(QString());
    accept();
}

// Asks for the old database or backup and then for a destination folder, runs the import with the
// dialog disabled, and reports the outcome; cancelling either chooser ends the method with nothing
// changed.
void TformConfigBD::btImportarBancoClick()
{
    DialogService &dialogs = DialogService::instance();
    const QString source =
        dialogs.openFile(QStringLiteral("Selecione o banco de dados antigo"), QDir::homePath(),
                         QStringLiteral("Banco de dados ou backup (*.mdb *.bkp);;Todos os arquivos (*)"));
    if (source.isEmpty())
        return;
    const QString destino =
        dialogs.folder(QStringLiteral("Selecione a pasta do banco de dados novo"), QDir::homePath());
    if (destino.isEmpty())
        return;
    OldDatabaseImport import;
    import.setSkipOrphans(m_ignorarOrfaos->isChecked());
    import.setProgress([this](const QString &stage, qint64 done, qint64 total) {
        // The stage name comes before Qt's %p placeholder, so the bar reads as the stage followed
        // by its percentage.
        m_progress->setFormat(stage + QStringLiteral(" %p%"));
    // A total of zero or less sets the maximum to 0, which turns the bar into a busy indicator;
    // larger totals and the current value are clamped to int for QProgressBar.
    m_progress->setMaximum(total > 0 ? int(qMin<qint64>(total, INT_MAX)) : 0);
    m_progress->setValue(int(qMin<qint64>(done, INT_MAX)));
    // This window's loop turn, so the bar paints; the import itself asks nothing.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
});
m_progress->setVisible(true);
// Disabling the whole dialog blocks clicks on its buttons while processEvents runs inside the
// progress handler.
setEnabled(false);
// The import runs on this thread, and the dialog is enabled again whatever the result.
const bool ok = import.run(source, destino);
setEnabled(true);
m_progress->setVisible(false);
const OldDatabaseImport::Report &report = import.report();
if (!ok) {
    // When orphan rows were found, the message adds a hint to tick the checkbox, because nothing
    // was imported.
    dialogs.error(QStringLiteral("Importação"),
                  import.errorString() + (report.orphansFound
                                              ? QStringLiteral("\r\rNada foi importado. Marque \"Importar sem as "
                                                               "movimentações órfãs\" para importar sem essas linhas.")
                                              : QString()));
    return;
}
QString text = QStringLiteral("Banco de dados da versão %1 importado em %2.")
                   .arg(report.versionFound, QDir::toNativeSeparators(destino));
// Summary lines, when there are any, follow after a blank line; \r is the line break these
// messages use.
if (const QStringList summary = OldDatabaseImport::summary(report); !summary.isEmpty())
    text += QStringLiteral("\r\r") + summary.join(QLatin1Char('\r'));
dialogs.information(QStringLiteral("Importação"), text);
// The field, the option and the configuration all switch to the new folder, so the dialog closes
// with that folder chosen.
m_edit->setText(QDir::toNativeSeparators(destino));
// The new store is a local file: it replaces a server chosen before.
m_local->setChecked(true);
m_config.setBanco(destino);
m_config.setServidor(QString());
accept();
} // namespace armavelo

} // namespace armavelo
