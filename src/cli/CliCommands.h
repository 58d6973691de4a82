#pragma once

#include "CliCommand.h"

namespace armavelo::cli {

QList<CliCommand> databaseCommands(); // CliDatabase.cpp
QList<CliCommand> backupCommands();   // CliBackup.cpp
QList<CliCommand> reportCommands();   // CliReports.cpp
QList<CliCommand> movementCommands(); // CliMovements.cpp
QList<CliCommand> updateCommands();   // CliUpdate.cpp

QList<CliCommand> reprocessCommands(); // CliReprocess.cpp
QList<CliCommand> userCommands();      // CliUsers.cpp
QList<CliCommand> exportCommands();    // CliExport.cpp
QList<CliCommand> importCommands();    // CliImport.cpp

QList<CliCommand> stocktakeCommands(); // CliStocktake.cpp

} // namespace armavelo::cli
