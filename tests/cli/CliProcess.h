#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace armavelo::test {

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

// Runs armavelo-cli with `args` and `input` on its standard input (not a terminal), its own
// configuration pointed away from any real database.
CliRun runCli(const QStringList &args, const QByteArray &input = {});

} // namespace armavelo::test
