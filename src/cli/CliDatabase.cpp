#include "CliCommands.h"

namespace armavelo::cli {

QList<CliCommand> databaseCommands()
{
    return {};
}

} // namespace armavelo::cli
