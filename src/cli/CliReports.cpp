#include "CliCommands.h"

namespace armavelo::cli {

QList<CliCommand> reportCommands()
{
    return {};
}

} // namespace armavelo::cli
