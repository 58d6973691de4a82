#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace armavelo::cli {

// One subcommand of armavelo-cli. `run` receives the arguments after the subcommand name and
// returns the process exit code.
struct CliCommand
{
    QString name;
    QString usage;   // one line, Portuguese
    QString summary; // one line, Portuguese
    std::function<int(const QStringList &args)> run;
    // Whether `args` (after the name) lay out a printout, which needs a GUI application (no window
    // is shown); unset: never.
    std::function<bool(const QStringList &args)> drawsPages = {};
};

} // namespace armavelo::cli
