/*
 * Entry point. It finds the command named by the first argument and builds a GUI or a core Qt
 * application, depending on whether that command will draw pages. It rejects any argument that is
 * not UTF-8 and handles help and version before dispatching. The command runs with the process
 * audit context set to the system user and to an origin built from the command line. Its return
 * code passes through Console::finish, so a failed write still changes the exit status.
 */
#include "CliCommand.h"
#include "CliCommands.h"
#include "Console.h"
#include "app/AuditContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <unistd.h>

#include <memory>

using namespace armavelo::cli;

namespace {

// The order here is the order in which the help lists the commands.
QList<CliCommand> allCommands()
{
    QList<CliCommand> commands;
    commands += databaseCommands();
    commands += backupCommands();
    commands += reportCommands();
    commands += movementCommands();
    commands += updateCommands();
    commands += reprocessCommands();
    commands += userCommands();
    commands += exportCommands();
    commands += importCommands();
    commands += stocktakeCommands();
    return commands;
}

void printHelp(const QList<CliCommand> &commands)
{
    Console::out(QStringLiteral("armavelo-cli — ferramenta de linha de comando do Armavelo (controle de estoque)"));
    Console::out(QString());
    Console::out(QStringLiteral("Uso: armavelo-cli COMANDO [ARGUMENTOS...]"));
    Console::out(QString());
    Console::out(QStringLiteral("Comandos:"));
    for (const auto &c : commands) {
        Console::out(QStringLiteral("  ") + c.usage);
        Console::out(QStringLiteral("      ") + c.summary);
    }
    Console::out(QString());
    Console::out(QStringLiteral("  --help       mostra esta ajuda"));
    Console::out(QStringLiteral("  --version    mostra a versão do programa"));
}

} // namespace

int main(int argc, char *argv[])
{
    // A printout renders text and pictures, which needs a GUI application (no window is shown);
    // the other commands need only the core. The command says which of its uses draw.
    const QList<CliCommand> commands = allCommands();
    bool drawsPages = false;
    if (argc > 1) {
        QStringList rest;
        // The arguments are read raw because the application object does not exist yet; argv[1] is
        // the command name, and rest holds what follows it.
        for (int i = 2; i < argc; ++i)
            rest << QString::fromLocal8Bit(argv[i]);
        for (const auto &c : commands)
            if (c.name == QString::fromLocal8Bit(argv[1]) && c.drawsPages)
                drawsPages = c.drawsPages(rest);
    }
    std::unique_ptr<QCoreApplication> app;
    if (drawsPages) {
        // The offscreen platform lets the GUI application start without a display; a value already
        // in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt wants a private runtime folder for the offscreen platform; make one rather than warn.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray runtime =
                QDir::tempPath().toLocal8Bit() + "/armavelo-runtime-" + QByteArray::number(getuid());
            QDir().mkpath(QString::fromLocal8Bit(runtime));
            QFile::setPermissions(QString::fromLocal8Bit(runtime),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("armavelo-cli"));

    // Names, documents and passwords are stored as text: bytes that are no UTF-8 would become
    // replacement characters without a word.
    for (int i = 1; i < argc; ++i) {
        // The raw bytes are checked; %1 is the argument's position, with the command name counted
        // as 1.
        if (!Console::isUtf8(QByteArray(argv[i]))) {
            Console::err(
                QStringLiteral("O argumento %1 não é texto UTF-8 válido: corrija a codificação do texto.").arg(i));
            return Console::finish(2);
        }
    }
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h") ||
        args.first() == QLatin1String("ajuda")) {
        printHelp(commands);
        // No arguments at all shows the help but exits with 2, as a usage error; asking for the
        // help exits with 0.
        return Console::finish(args.isEmpty() ? 2 : 0);
    }
    if (args.first() == QLatin1String("--version")) {
        Console::out(QStringLiteral("armavelo-cli %1").arg(QStringLiteral(ARMAVELO_VERSION)));
        return 0;
    }
    const QString name = args.takeFirst();
    for (const auto &c : commands) {
        if (c.name == name) {
            // --help anywhere after the command name shows that command's usage instead of running
            // it.
            if (args.contains(QLatin1String("--help"))) {
                Console::out(QStringLiteral("Uso: armavelo-cli ") + c.usage);
                Console::out(c.summary);
                return Console::finish(0);
            }
            // Every change the command writes is recorded as coming from it, under the system user.
            QString origem = QStringLiteral("armavelo-cli ") + name;
            // A first argument made of lowercase letters and hyphens counts as a subcommand, so
            // "usuario criar" is recorded with "criar" added to the origin. A path or an option is
            // left out.
            static const QRegularExpression subcommand(QStringLiteral("^[a-z][a-z-]*$"));
            if (!args.isEmpty() && subcommand.match(args.first()).hasMatch())
                origem += QLatin1Char(' ') + args.first();
            armavelo::AuditContext::processDefault() = armavelo::AuditContext{Console::systemUser(), origem};
            return Console::finish(c.run(args));
        }
    }
    Console::err(QStringLiteral("Comando desconhecido: %1. Use --help para ver os comandos.").arg(name));
    return Console::finish(2);
}
