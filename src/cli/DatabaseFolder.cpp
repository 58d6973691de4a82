#include "DatabaseFolder.h"

#include "Console.h"

#include "app/ConfigFile.h"
#include "app/Database.h"
#include "app/DatabaseCreator.h"

#include <QDir>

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

} // namespace

std::optional<QString> takeDatabaseFolder(QStringList &args)
{
    bool found = false;
    const QString folder = Console::takeOption(args, QStringLiteral("--banco"), QString(), &found);
    if (found)
        return folder.isEmpty() || !adoptName(folder) ? std::nullopt : std::optional<QString>(folder);
    // The same order as the program's start-up: a folder named by a file is the one to use.
    const ConfigFile config(ConfigFile::programConfigPath());
    QString candidate = config.banco();
    if (candidate.isEmpty())
        candidate = config.systemBanco();
    if (candidate.isEmpty())
        candidate = DatabaseCreator::defaultFolder();
    if (DatabaseCreator::existsIn(candidate) && adoptName(candidate))
        return candidate;
    return std::nullopt;
}

QString openDatabase(Database &db, QStringList &args, const QString &usage)
{
    const std::optional<QString> folder = takeDatabaseFolder(args);
    if (!args.isEmpty())
        return QStringLiteral("Uso: armavelo-cli ") + usage;
    if (!folder)
        return QStringLiteral("Banco de dados não encontrado: informe a pasta com --banco PASTA.");
    QString error;
    if (!db.open(QDir(*folder).filePath(DatabaseCreator::databaseFileName()), &error))
        return QStringLiteral("Erro ao abrir o banco de dados: ") + error;
    return QString();
}

} // namespace armavelo::cli
