/*
 * Finds and opens the database a command works on. takeDatabaseLocation removes --servidor and
 * --banco from the arguments and chooses between a server URI, a named folder and the configured
 * default. openDatabase then requires that no arguments remain, checks the file for plain problems
 * and hands off to openLocation, which opens the database and runs the missing upgrade steps. A
 * folder lookup may rename a database file that has a legacy name, and it reports this on standard
 * error.
 */
#include "DatabaseFolder.h"

#include "Console.h"

#include "app/ConfigFile.h"
#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/UpgradeLadder.h"

#include <QDir>
#include <QFileInfo>

namespace armavelo::cli {

namespace {

// The program's name for the database file, taken by a lone file of another spelling, with a word
// to the user. False when the folder cannot be used.
bool adoptName(const QString &folder)
{
    QString notice;
    QString error;
    if (!DatabaseCreator::adoptLegacyName(folder, &notice, &error)) {
        Console::err(QStringLiteral("Erro: ") + error);
        return false;
    }
    if (!notice.isEmpty())
        Console::err(QStringLiteral("Aviso: ") + notice);
    return true;
}

// The same order as the program's start-up: a folder named by a file, else the proposed one.
QString configuredFolder()
{
    // The program's own setting comes first, then the system-wide one, then the creator's default
    // folder; the first non-empty value wins.
    const ConfigFile config(ConfigFile::programConfigPath());
    QString candidate = config.banco();
    if (candidate.isEmpty())
        candidate = config.systemBanco();
    if (candidate.isEmpty())
        candidate = DatabaseCreator::defaultFolder();
    return candidate;
}

} // namespace

std::optional<QString> takeDatabaseFolder(QStringList &args)
{
    bool found = false;
    const QString folder = Console::takeOption(args, QStringLiteral("--banco"), QString(), &found);
    // A file path given to --banco is refused, and the message suggests its containing folder; for
    // example, /x/Dados.mdb suggests /x.
    if (found && QFileInfo(folder).isFile()) {
        Console::err(
            QStringLiteral("Erro: %1 é um arquivo; --banco recebe a pasta do banco de dados (%2).")
                .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(QFileInfo(folder).absolutePath())));
        return std::nullopt;
    }
    if (found)
        return folder.isEmpty() || !adoptName(folder) ? std::nullopt : std::optional<QString>(folder);
    const QString candidate = configuredFolder();
    // The configured folder is used only when a database already exists in it.
    if (DatabaseCreator::existsIn(candidate) && adoptName(candidate))
        return candidate;
    return std::nullopt;
}

DatabaseLocation takeDatabaseLocation(QStringList &args, QString *error)
{
    bool hasServer = false;
    const QString uri = Console::takeOption(args, QStringLiteral("--servidor"), QString(), &hasServer);
    // --banco is only looked for here, not taken, so takeDatabaseFolder can still remove it below.
    const bool hasFolder = args.contains(QStringLiteral("--banco"));
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return DatabaseLocation();
    };
    if (hasServer && hasFolder)
        return fail(QStringLiteral("Informe --servidor URI ou --banco PASTA, não os dois."));
    const ConfigFile config(ConfigFile::programConfigPath());
    // With neither option, a configured server wins over any folder. Naming --banco suppresses the
    // configured server.
    const QString serverUri = hasServer ? uri : (hasFolder ? QString() : config.servidor());
    if (hasServer || !serverUri.isEmpty()) {
        QString problem;
        DatabaseLocation server = DatabaseLocation::server(serverUri, &problem);
        if (!server.isValid())
            return fail(problem);
        // The server password always comes from the configuration file, even when the URI was
        // given on the command line.
        server.setPassword(config.senhaServidor());
        return server;
    }
    const std::optional<QString> folder = takeDatabaseFolder(args);
    // There are two messages: one for when --banco was named, and one that names the configured
    // folder that was searched.
    if (!folder && hasFolder)
        return fail(QStringLiteral("Banco de dados não encontrado: informe a pasta com --banco PASTA ou o servidor com "
                                   "--servidor URI."));
    if (!folder)
        return fail(QStringLiteral("Banco de dados não encontrado em %1: informe a pasta com --banco PASTA ou o "
                                   "servidor com --servidor URI.")
                        .arg(QDir::toNativeSeparators(configuredFolder())));
    return DatabaseLocation::folder(*folder);
}

QString openDatabase(Database &db, QStringList &args, const QString &usage)
{
    QString problem;
    const DatabaseLocation location = takeDatabaseLocation(args, &problem);
    // The location options are removed first, so anything left is an argument the command does not
    // take, and it is reported with the usage.
    if (!args.isEmpty())
        return QStringLiteral("Uso: armavelo-cli ") + usage;
    if (!location.isValid())
        return problem;
    if (const QString problem = databaseFileProblem(location); !problem.isEmpty())
        return problem;
    return openLocation(db, location);
}

QString openLocation(Database &db, const DatabaseLocation &location)
{
    QString error;
    if (!db.open(location, &error))
        return QStringLiteral("Erro ao abrir o banco de dados: ") + error;
    UpgradeLadder::Result upgrade;
    try {
        upgrade = UpgradeLadder::runMissingSteps(db);
    } catch (const DatabaseError &) {
        // No version to read: what the command reads says what is wrong, in its own words.
        return QString();
    }
    if (!upgrade.ok)
        return QStringLiteral("Erro ao atualizar o banco de dados para a versão %1: %2")
            .arg(upgrade.failedVersion, upgrade.error);
    return QString();
}

QString databaseFileProblem(const DatabaseLocation &location)
{
    if (location.isServer())
        return {};
    const QFileInfo file(location.file());
    if (file.isDir())
        return QStringLiteral("%1 é uma pasta, não o arquivo do banco de dados.")
            .arg(QDir::toNativeSeparators(file.filePath()));
    // An empty file is named here. A missing file passes this check.
    if (file.isFile() && file.size() == 0)
        return QStringLiteral("O arquivo %1 está vazio (0 bytes): não é um banco de dados do Armavelo. Restaure um "
                              "backup ou crie um banco de dados novo.")
            .arg(QDir::toNativeSeparators(file.filePath()));
    return {};
}

} // namespace armavelo::cli
