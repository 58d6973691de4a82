#include "DatabaseFolder.h"

#include "Console.h"

#include "app/ConfigFile.h"
#include "app/DatabaseCreator.h"

namespace armavelo::cli {

std::optional<QString> takeDatabaseFolder(QStringList &args)
{
    bool found = false;
    const QString folder = Console::takeOption(args, QStringLiteral("--banco"), QString(), &found);
    if (found)
        return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    // The same order as the program's start-up: a folder named by a file is the one to use.
    const ConfigFile config(ConfigFile::programConfigPath());
    QString candidate = config.banco();
    if (candidate.isEmpty())
        candidate = config.systemBanco();
    if (candidate.isEmpty())
        candidate = DatabaseCreator::defaultFolder();
    if (DatabaseCreator::existsIn(candidate))
        return candidate;
    return std::nullopt;
}

} // namespace armavelo::cli
