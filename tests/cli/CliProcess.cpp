/*
 * Runs the command-line program as a child process with a test configuration, feeds it input, and
 * returns its exit code, standard output and standard error.
 */
#include "CliProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace armavelo::test {

CliRun runCli(const QStringList &args, const QByteArray &input)
{
    // The program's own configuration names a folder without a database.
    static QTemporaryDir confDir;
    const QString conf = confDir.filePath(QStringLiteral("armavelo.conf"));
    if (!QFile::exists(conf)) {
        QFile file(conf);
        if (file.open(QIODevice::WriteOnly))
            file.write("[Dados]\nBanco=/nonexistent/Dados\n");
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ARMAVELO_CONF"), conf);
    // The system-wide file named here is not created by runCli.
    env.insert(QStringLiteral("ARMAVELO_SYSTEM_CONF"), confDir.filePath(QStringLiteral("sistema.conf")));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ARMAVELO_CLI), args);
    process.write(input);
    // Closing stdin lets the program see the end of its input.
    process.closeWriteChannel();
    // If the program has not finished after two minutes, a default CliRun is returned.
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace armavelo::test
