/*
 * Implements the "atualizar" command: it asks the update server whether a newer version exists
 * and, unless --verificar is given, downloads and installs it into the program folder. The
 * settings come from the program's configuration file, and --servidor can restrict them to one
 * server. ChecaVersao, and then UpdateInstaller, run asynchronously while a local QEventLoop spins
 * until they are done, and the installer's callbacks write progress lines to the terminal. The
 * exit code is 0 when the program is current, the check alone succeeded or the install succeeded;
 * 1 on any failure; and 2 on bad arguments.
 */
#include "CliCommands.h"
#include "Console.h"

#include "app/ConfigFile.h"
#include "app/ProgramInfo.h"
#include "update/ChecaVersao.h"
#include "update/DownloadProgress.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateSettings.h"

#include <QEventLoop>

namespace armavelo::cli {

namespace {

const QString updateUsage = QStringLiteral("atualizar [--verificar] [--servidor URL]");

// The same check and installation as the desktop program's, with the terminal for the windows:
// nobody is asked, --verificar only reports, and any failure is exit code 1.
int runUpdate(QStringList args)
{
    const bool onlyCheck = Console::takeFlag(args, QStringLiteral("--verificar"));
    bool serverGiven = false;
    const QString server = Console::takeOption(args, QStringLiteral("--servidor"), QString(), &serverGiven);
    // Leftover arguments, or --servidor with an empty value, are usage errors with exit 2.
    if (!args.isEmpty() || (serverGiven && server.isEmpty())) {
        Console::err(args.isEmpty() ? QStringLiteral("Falta o endereço depois de --servidor.")
                                    : QStringLiteral("Argumento não reconhecido: %1").arg(args.first()));
        Console::err(QStringLiteral("Uso: armavelo-cli ") + updateUsage);
        return 2;
    }
    UpdateSettings settings = UpdateSettings::fromConfig(ConfigFile(ConfigFile::programConfigPath()));
    if (serverGiven)
        settings.useOnlyServer(server);
    const QString programDir = ProgramInfo::programDir();

    ChecaVersao check(settings);
    check.setProgramDir(programDir);
    QEventLoop loop;
    // The loop is entered only while the outcome is still Running, so a finish signalled during
    // start() does not leave exec waiting for a quit that has already passed.
    QObject::connect(&check, &ChecaVersao::finished, &loop, &QEventLoop::quit);
    check.start();
    while (check.outcome() == ChecaVersao::Outcome::Running)
        loop.exec();

    switch (check.outcome()) {
    // Running is grouped with Unreachable, so an unfinished outcome is reported as a connection
    // failure.
    case ChecaVersao::Outcome::Running:
    case ChecaVersao::Outcome::Unreachable:
        Console::err(QStringLiteral("Não foi possível conectar ao servidor de atualização %1.").arg(settings.servidor));
        return 1;
    case ChecaVersao::Outcome::Failed:
        Console::err(ChecaVersao::mensagemFalha);
        Console::err(QStringLiteral("(%1)").arg(check.failureReason()));
        return 1;
    case ChecaVersao::Outcome::Current:
        Console::out(QStringLiteral("versão atualizada"));
        return 0;
    case ChecaVersao::Outcome::Newer:
        break;
    }
    Console::out(QStringLiteral("nova versão %1 disponível").arg(check.serverVersion()));
    // When the program folder can't be written, --verificar still exits 0 because it only reports,
    // and an install request exits 1.
    if (!check.canInstall()) {
        Console::out(ChecaVersao::mensagemSomenteLeitura(check.serverVersion(), programDir));
        return onlyCheck ? 0 : 1;
    }
    if (onlyCheck)
        return 0;

    UpdateInstaller installer(settings, programDir);
    installer.setExpectedVersion(check.serverVersion());
    // All three callbacks write to the same progress line, and endProgress closes it once the
    // installer stops.
    installer.onBegin = [](const QString &host) { Console::progress(DownloadProgress::conectando(host)); };
    installer.onProgress = [](qint64 received, qint64 total) {
        Console::progress(DownloadProgress::baixando(received, total));
    };
    installer.onStep = [](const QString &text) { Console::progress(text); };
    QObject::connect(&installer, &UpdateInstaller::finished, &loop, &QEventLoop::quit);
    installer.start();
    // This uses the same wait as the check: it re-enters the loop only while the installer still
    // reports that it is running.
    while (installer.running())
        loop.exec();
    Console::endProgress();
    if (!installer.succeeded()) {
        Console::err(installer.errorText());
        return 1;
    }
    Console::out(QStringLiteral("%1 atualizado para a versão %2 em %3 (%4 arquivos; os anteriores ficaram com a "
                                "extensão .ant).")
                     .arg(ProgramInfo::shortName(), check.serverVersion(), programDir)
                     .arg(installer.installedFiles().size()));
    return 0;
}

} // namespace

QList<CliCommand> updateCommands()
{
    return {
        {QStringLiteral("atualizar"), updateUsage,
         QStringLiteral("procura uma nova versão no servidor; sem --verificar, baixa, confere a assinatura e a "
                        "instala na pasta do programa"),
         [](const QStringList &args) { return runUpdate(args); }},
    };
}

} // namespace armavelo::cli
