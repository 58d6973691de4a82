#pragma once

#include "app/DatabaseLocation.h"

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

// Where a command's database is: "--servidor URI" (a PostgreSQL server), "--banco PASTA", else
// what the program itself would use ([Dados] Servidor, then the folder as above). The server's
// password is [Dados] Senha of the program's configuration file, else libpq's own places.
// Invalid, with `error` set, when there is none or the options are wrong.
DatabaseLocation takeDatabaseLocation(QStringList &args, QString *error);

// Takes "--servidor URI" or "--banco PASTA" from `args` and opens that database (or the program's
// own) in `db`. Returns the message to show when it cannot: `usage` when arguments are left over.
QString openDatabase(Database &db, QStringList &args, const QString &usage);

// Opens `location` in `db` as every command does: a database of an earlier layout of this
// program gets the tables added since (the program's start-up does the same). Returns the
// message to show when it cannot.
QString openLocation(Database &db, const DatabaseLocation &location);

// What is wrong with the database file of `location` before the engine says it in its own words
// (a folder where the file should be, an empty file); empty when nothing is seen.
QString databaseFileProblem(const DatabaseLocation &location);

} // namespace armavelo::cli
