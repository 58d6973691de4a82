#pragma once

#include <QString>
#include <QStringList>

namespace armavelo {
class Database;
}

namespace armavelo::cli {

// What several commands say and do alike.

// The message and the command's usage on standard error; exit code 2.
int usageError(const QString &usage, const QString &message);

// A refusal on standard error; exit code 1. Messages are written for message boxes, whose lines
// end in a carriage return.
int refuse(const QString &message);

// Opens the database the command names (--servidor, --banco) or the program uses; false after
// saying why, with the exit code in `code`.
bool openDatabaseOrRefuse(Database &db, QStringList &args, int &code);

} // namespace armavelo::cli
