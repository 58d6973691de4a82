/*
 * Shared exit paths for commands: usage mistakes end with code 2 and refusals with code 1.
 * openDatabaseOrRefuse chains location parsing, the file check and opening, and stops at the first
 * problem it meets.
 */
#include "CommandSupport.h"

#include "Console.h"
#include "DatabaseFolder.h"

#include "app/Database.h"

namespace armavelo::cli {

int usageError(const QString &usage, const QString &message)
{
    Console::err(message);
    Console::err(QStringLiteral("Uso: armavelo-cli ") + usage);
    return 2;
}

int refuse(const QString &message)
{
    // Carriage returns become newlines so that a message box's lines stay separate on a terminal.
    Console::err(QString(message).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    return 1;
}

bool openDatabaseOrRefuse(Database &db, QStringList &args, int &code)
{
    QString error;
    const DatabaseLocation location = takeDatabaseLocation(args, &error);
    if (!location.isValid()) {
        code = refuse(error);
        return false;
    }
    if (const QString problem = databaseFileProblem(location); !problem.isEmpty()) {
        code = refuse(problem);
        return false;
    }
    if (const QString problem = openLocation(db, location); !problem.isEmpty()) {
        code = refuse(problem);
        return false;
    }
    return true;
}

} // namespace armavelo::cli
