/*
 * Builds the databases tests run against: a file database is copied from a template made once per
 * process, and a server database is created from a template database also made once per process.
 * Server names carry the process id and a counter. DadosFixture layers a session, shared lists and
 * a SessionHost on a TempDatabase, torn down in reverse by stop().
 */
#include "TestSupport.h"

#include "app/DatabaseCreator.h"
#include "app/DialogService.h"
#include "security/PasswordStore.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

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
    // Function-local statics: folder and template are made on the first call only; a failed
    // creation ends the process.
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

// Runs one statement (CREATE/DROP DATABASE) on the server's maintenance database.
bool onMaintenance(const QString &sql)
{
    Database admin;
    QString error;
    if (!admin.open(testServer(), &error)) {
        qWarning("maintenance database: %s", qPrintable(error));
        return false;
    }
    // A DatabaseError thrown by exec becomes false plus a warning.
    try {
        admin.exec(sql);
    } catch (const DatabaseError &e) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(e.message()));
        return false;
    }
    return true;
}

QString processPrefix()
{
    // Process 4321 gives "armavelo_t4321_", prefixing its template "..._modelo" and its numbered
    // databases "..._0", "..._1".
    return QStringLiteral("armavelo_t%1_").arg(QCoreApplication::applicationPid());
}

// The template database on the server, created once per process and dropped when it ends.
QString templateDatabase()
{
    static const QString name = [] {
        const QString tpl = processPrefix() + QStringLiteral("modelo");
        // A leftover with the same name is dropped first; only the CREATE must succeed.
        onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(tpl));
        if (!onMaintenance(QStringLiteral("CREATE DATABASE %1").arg(tpl)))
            qFatal("cannot create the template database on %s", qPrintable(testServer().describe()));
        QString error;
        if (!DatabaseCreator::createOnServer(testServer().withDatabase(tpl), TempDatabase::user,
                                             PasswordStore::hash(TempDatabase::password), &error))
            qFatal("template database: %s", qPrintable(error));
        // Dropped when the application object is destroyed; the lambda captures nothing, so it
        // rebuilds the name.
        qAddPostRoutine(
            [] { onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(processPrefix() + "modelo")); });
        return tpl;
    }();
    return name;
}

QAtomicInt g_serverDatabases;

} // namespace

DatabaseLocation testServer()
{
    const QString uri = qEnvironmentVariable("ARMAVELO_TEST_PG");
    return uri.isEmpty() ? DatabaseLocation() : DatabaseLocation::server(uri);
}

bool onServer()
{
    return qEnvironmentVariable("ARMAVELO_TEST_ENGINE") == QLatin1String("postgres");
}

void refuseProductUpdates(Database &db, const QString &message, int onlyProduct)
{
    // The message becomes an SQL literal by doubling single quotes: it's becomes 'it''s'.
    const QString quoted =
        QLatin1Char('\'') + QString(message).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    // Product 7 gives " WHEN (NEW.Produto_ID = 7)"; 0 leaves it empty, so every row is refused.
    const QString when = onlyProduct ? QStringLiteral(" WHEN (NEW.Produto_ID = %1)").arg(onlyProduct) : QString();
    // The trigger always has the name recusa, so it must be dropped with allowProductUpdates
    // before it can be created again.
    if (db.dialect().isServer()) {
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION %1; END $$")
                    .arg(quoted));
        db.exec(
            QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON Produtos FOR EACH ROW%1 EXECUTE FUNCTION recusa()")
                .arg(when));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON Produtos%1 BEGIN SELECT RAISE(ABORT, %2); END")
                    .arg(when, quoted));
    }
}

void allowProductUpdates(Database &db)
{
    db.exec(db.dialect().isServer() ? QStringLiteral("DROP TRIGGER recusa ON Produtos")
                                    : QStringLiteral("DROP TRIGGER recusa"));
}

TempDatabase::TempDatabase(Engine engine)
{
    if (engine == Engine::Server || engine == Engine::EmptyServer || (engine == Engine::Default && onServer())) {
        // Exit code 77 ends the whole process before its tests run.
        if (!testServer().isValid()) {
            // CTest reads this exit code as "skipped" (SKIP_RETURN_CODE).
            fprintf(stderr, "SKIP: ARMAVELO_TEST_PG (a PostgreSQL maintenance database URI) is not set\n");
            std::exit(77);
        }
        const QString name = processPrefix() + QString::number(g_serverDatabases.fetchAndAddRelaxed(1));
        onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        // The local folder is made on the server too, since configPath() points into it.
        m_valid = m_dir.isValid() && QDir().mkpath(folder()) &&
                  onMaintenance(engine == Engine::EmptyServer
                                    ? QStringLiteral("CREATE DATABASE %1").arg(name)
                                    : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templateDatabase()));
        // On failure m_serverDatabase stays empty, so isServer() is false and the destructor drops
        // nothing.
        if (m_valid)
            m_serverDatabase = name;
        return;
    }
    m_valid = m_dir.isValid() && QDir().mkpath(folder()) && QFile::copy(templateFile(), file());
    QFile(file()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TempDatabase::~TempDatabase()
{
    // WITH (FORCE) drops it even while connections are still open on it.
    if (isServer())
        onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
}

DatabaseLocation TempDatabase::location() const
{
    return isServer() ? testServer().withDatabase(m_serverDatabase) : DatabaseLocation::folder(folder());
}

DadosFixture::DadosFixture() = default;
DadosFixture::~DadosFixture() = default;

bool DadosFixture::start()
{
    scriptDialogs();
    m_temp = std::make_unique<TempDatabase>();
    if (!m_temp->isValid())
        return false;
    // The host keeps references to the session and lists, so they are made first; the location is
    // set before abreConexao.
    m_dados = std::make_unique<Session>(m_temp->configPath());
    m_listas = std::make_unique<SharedLists>(*m_dados);
    m_host = std::make_unique<SessionHost>(*m_dados, *m_listas);
    m_dados->setLocation(m_temp->location());
    return m_dados->abreConexao();
}

void DadosFixture::stop()
{
    // Reverse order of start(), so nothing outlives what it refers to.
    m_host.reset();
    m_listas.reset();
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
