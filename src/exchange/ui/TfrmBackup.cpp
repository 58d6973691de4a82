#include "TfrmBackup.h"

#include "app/DialogService.h"
#include "app/Rotinas.h"
#include "app/SchemaUpgrade.h"
#include "app/Session.h"
#include "app/StartupUi.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "app/ui/WindowToolbar.h"
#include "exchange/BackupMail.h"
#include "exchange/DatabaseBackup.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSqlQueryModel>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace armavelo {

namespace {

// Names the backup and the date its database was stored with, so that an old or wrong backup
// is seen before it replaces the data.
QString restoreQuestion(const DatabaseBackup::Stored &stored)
{
    const QString date = stored.date.isValid() ? stored.date.toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                                               : QStringLiteral("data desconhecida");
    return QStringLiteral("Este processo repassa os arquivos de um\r"
                          "   disco de backup para o seu disco,\r"
                          "    podendo ocorrer perda de dados\r\r"
                          "Backup: %1\r"
                          "Gravado em: %2\r\r"
                          "              Deseja continuar?")
        .arg(QDir::toNativeSeparators(stored.container), date);
}

// The upgrade of a restored older database asks nothing of the start-up windows.
class RestoredDatabaseUi : public StartupUi
{
public:
    void askDatabaseLocation(ConfigFile &) override {}
    bool login(Session &) override { return true; }
};

} // namespace

TfrmBackup::TfrmBackup(WindowHost &host, QWidget *parent)
    : QDialog(parent), m_host(host), m_dados(host.session()), m_listas(host.lists())
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup e Restauração"));
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WindowToolbar::create(
        this,
        {{"btCopia", QStringLiteral("&Copia"), QStyle::SP_DialogSaveButton, [this] { btCopiaClick(); }},
         {"btRestaura", QStringLiteral("&Restaura"), QStyle::SP_BrowserReload, [this] { btRestauraClick(); }},
         {"btFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton, [this] { close(); }}},
        &m_commands));
    m_pbCopia = new QProgressBar(this);
    m_pbCopia->setObjectName(QStringLiteral("pbCopia"));
    m_pbCopia->setToolTip(QStringLiteral("Andamento da Cópia/Restauração"));
    m_pbCopia->setRange(0, 100);
    m_pbCopia->setValue(0);
    layout->addWidget(m_pbCopia);
    auto *files = new QHBoxLayout;
    files->addWidget(new QLabel(QStringLiteral("Arquivos :"), this));
    m_lblArquivo = new QLabel(this);
    m_lblArquivo->setObjectName(QStringLiteral("lblArquivo"));
    files->addWidget(m_lblArquivo, 1);
    layout->addLayout(files);
}

void TfrmBackup::progresso(const QString &fileName, int percent)
{
    m_pbCopia->setValue(percent);
    m_lblArquivo->setText(percent >= 100 ? QString() : QFileInfo(fileName).fileName());
    // Painted now: the run holds the event loop until it ends.
    m_pbCopia->repaint();
    m_lblArquivo->repaint();
}

bool TfrmBackup::proximoDisco(int disk, const QString &)
{
    // OK goes on (the volume is looked for again), Cancel stops the restore.
    return DialogService::instance().message(MessageIcon::Question, QStringLiteral("Confirmação"),
                                             QStringLiteral("Coloque o disco ") + QString::number(disk) +
                                                 QStringLiteral("\re pressione Ok para continuar."),
                                             Ok | Cancel, Ok) == Ok;
}

void TfrmBackup::ocupado(bool busy)
{
    for (QAction *command : m_commands)
        command->setEnabled(!busy);
}

void TfrmBackup::btCopiaClick()
{
    auto &dialogs = DialogService::instance();
    const QString folder =
        dialogs.folder(QStringLiteral("Selecione a pasta em que será feito o Backup"), QDir::homePath());
    if (folder.isEmpty())
        return;
    const QString target = QDir(folder).filePath(DatabaseBackup::containerName);
    if (QFileInfo::exists(target) &&
        !dialogs.question(QStringLiteral("Atenção"), QStringLiteral("Este backup já existe,\rDeseja sobrescrevê-lo?"),
                          true, MessageIcon::Information))
        return;
    DatabaseBackup backup;
    backup.setOnProgress([this](const QString &name, int percent) { progresso(name, percent); });
    ocupado(true);
    const bool ok = backup.backup(m_dados.location(), folder);
    ocupado(false);
    progresso(QString(), 100);
    if (!backup.notice().isEmpty())
        dialogs.information(QStringLiteral("Aviso"), backup.notice());
    if (!ok) {
        dialogs.error(QStringLiteral("Erro"),
                      QStringLiteral("Erro no Backup! Tente novamente com outro disco!\r") + backup.errorString());
        return;
    }
    dialogs.information(QStringLiteral("Cópia"), QStringLiteral("Cópia efetuada com Sucesso!"));
    // No is the default: one Enter must not send the whole database away.
    if (dialogs.question(QStringLiteral("Armavelo"), QStringLiteral("Deseja enviar o Backup por e-mail?"), false))
        EnviaBackup(backup.containerPath());
}

void TfrmBackup::EnviaBackup(const QString &container)
{
    auto &dialogs = DialogService::instance();
    while (!QFileInfo(container).isFile()) {
        if (dialogs.message(MessageIcon::Question, QStringLiteral("Backup Email"),
                            QStringLiteral("Arquivo não encontrado! Insira o disco correto e clique em OK para "
                                           "continuar!"),
                            Ok | Cancel, Ok) != Ok)
            return;
    }
    QMap<QString, QString> message;
    if (!guarded([&] { message = BackupMail::mensagem(m_dados.config(), m_dados.Conexao, container); }))
        return;
    Rotinas::EnviaEmail(message, m_dados.config().mailCommand());
}

void TfrmBackup::btRestauraClick()
{
    auto &dialogs = DialogService::instance();
    const QString folder = dialogs.folder(QStringLiteral("Onde está o Backup a ser restaurado"), QDir::homePath());
    if (folder.isEmpty())
        return;
    // The container of this or the earlier edition, whatever the case of its name.
    const DatabaseBackup::Stored stored = DatabaseBackup::stored(folder);
    if (stored.container.isEmpty()) {
        dialogs.error(QStringLiteral("Erro"), QStringLiteral("Arquivo não encontrado\rInsira o disco correto"));
        return;
    }
    // No is the default: one Enter must not replace the data.
    if (!dialogs.question(QStringLiteral("Atenção"), restoreQuestion(stored), false, MessageIcon::Information))
        return;
    // Child windows hold rows of the database a restore replaces: they close first.
    if (!m_host.FechaJanelas())
        return;

    DatabaseBackup backup;
    backup.setOnProgress([this](const QString &name, int percent) { progresso(name, percent); });
    backup.setOnNeedDisk([this](int disk, const QString &volume) { return proximoDisco(disk, volume); });
    ocupado(true);
    // The file is replaced with nobody of this program reading it; the lists are read again after.
    QStringList openLists;
    for (QSqlQueryModel *list : m_listas.findChildren<QSqlQueryModel *>()) {
        if (list->property("open").toBool())
            openLists << list->objectName();
    }
    m_dados.fechaConexao();
    const bool ok = backup.restore(folder, m_dados.location());
    ocupado(false);
    progresso(QString(), 100);
    QString reopenError;
    if (!m_dados.abreConexao(&reopenError)) {
        dialogs.error(QStringLiteral("Erro"), reopenError);
        return;
    }
    guarded([&] {
        for (const QString &name : std::as_const(openLists)) {
            if (QSqlQueryModel *list = m_listas.lista(name))
                m_listas.abre(list);
        }
        if (ok)
            reabreDados();
        else
            m_listas.atualizaListas();
    });
    if (!backup.notice().isEmpty())
        dialogs.information(QStringLiteral("Aviso"), backup.notice());
    if (!ok) {
        dialogs.error(QStringLiteral("Erro"), backup.errorString());
        return;
    }
    dialogs.information(QString(), QStringLiteral("Restauração efetuada com Sucesso!"));
}

// The restored database as start-up would take it: its version (an older layout upgraded), the
// company header and settings, every open list, then the user's rights.
void TfrmBackup::reabreDados()
{
    const QString versao = m_dados.Conexao.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString();
    RestoredDatabaseUi ui;
    SchemaUpgrade::run(m_dados.Conexao, SchemaUpgrade::versionNumber(versao), ui);
    m_listas.abreCabecalho();
    m_listas.atualizaListas();
    // The restored database may know other users and rights.
    m_host.bancoSubstituido();
}

} // namespace armavelo
