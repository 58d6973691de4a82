#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace armavelo {
class Database;
}

namespace armavelo::cli {

// The folder of Dados.mdb for a command: "--banco PASTA" when given, else the one the program
// itself would use (its configuration file, the system-wide file, "Dados" beside the program).
// A lone file of the database's name in another case there is renamed to Dados.mdb, with a
// notice on standard error.
std::optional<QString> takeDatabaseFolder(QStringList &args);

// Takes "--banco PASTA" from `args` and opens that database (or the program's own) in `db`.
// Returns the message to show when it cannot: `usage` when arguments are left over.
QString openDatabase(Database &db, QStringList &args, const QString &usage);

} // namespace armavelo::cli
