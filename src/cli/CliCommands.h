#pragma once

#include "CliCommand.h"

namespace armavelo::cli {

QList<CliCommand> databaseCommands(); // CliDatabase.cpp
QList<CliCommand> backupCommands();   // CliBackup.cpp
QList<CliCommand> reportCommands();   // CliReports.cpp
QList<CliCommand> movementCommands(); // CliMovements.cpp
QList<CliCommand> updateCommands();   // CliUpdate.cpp

} // namespace armavelo::cli
