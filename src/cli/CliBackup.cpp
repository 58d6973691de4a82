#include "CliCommands.h"

namespace armavelo::cli {

QList<CliCommand> backupCommands()
{
    return {};
}

} // namespace armavelo::cli
