#include "TestSupport.h"

#include "app/DatabaseCreator.h"
#include "app/DialogService.h"
#include "security/PasswordStore.h"

#include <QDir>
#include <QFile>

namespace armavelo::test {

const QString TempDatabase::user = QStringLiteral("admin");
const QString TempDatabase::password = QStringLiteral("segredo");

void scriptDialogs()
{
    auto &dialogs = DialogService::instance();
    dialogs.setScripted(true);
    dialogs.reset();
}

namespace {

// The template database, created once per process.
QString templateFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString folder = dir.path() + QStringLiteral("/template");
        QString error;
        if (!DatabaseCreator::create(folder, TempDatabase::user, PasswordStore::hash(TempDatabase::password), &error))
            qFatal("template database: %s", qPrintable(error));
        return folder + QStringLiteral("/Dados.mdb");
    }();
    return file;
}

} // namespace

TempDatabase::TempDatabase()
{
    m_valid = m_dir.isValid() && QDir().mkpath(folder()) && QFile::copy(templateFile(), file());
    QFile(file()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

DadosFixture::DadosFixture() = default;
DadosFixture::~DadosFixture() = default;

bool DadosFixture::start()
{
    scriptDialogs();
    m_temp = std::make_unique<TempDatabase>();
    if (!m_temp->isValid())
        return false;
    m_dados = std::make_unique<TDados>(m_temp->configPath());
    m_dados->CaminhoBanco = m_temp->folder();
    return m_dados->abreConexao();
}

void DadosFixture::stop()
{
    m_dados.reset();
    m_temp.reset();
}

Database &DadosFixture::db()
{
    return m_dados->Conexao;
}

void ScriptedStartupUi::askDatabaseLocation(ConfigFile &config)
{
    ++locationAsked;
    if (onAskLocation)
        onAskLocation(config);
}

} // namespace armavelo::test
