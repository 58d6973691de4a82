/*
 * Provides criar-banco, which creates a database in a folder, or the tables in an empty PostgreSQL
 * database, together with a first user. It checks the arguments first, then the user name, then
 * the password read from standard input, and hands only the password's hash to DatabaseCreator.
 * Wrong arguments or a missing password line exit with 2, while a refused name, password or
 * creation exits with 1.
 */
#include "CliCommands.h"
#include "Console.h"

#include "app/ConfigFile.h"
#include "app/CredentialRule.h"
#include "app/DatabaseCreator.h"
#include "security/PasswordStore.h"

namespace armavelo::cli {

namespace {

const QString usage = QStringLiteral("criar-banco PASTA --usuario NOME | criar-banco --servidor URI --usuario NOME");

// criar-banco PASTA --usuario NOME, or --servidor URI (an empty PostgreSQL database) instead of the
// folder; the password comes from standard input, never the command line.
int criarBanco(const QStringList &arguments)
{
    QStringList args = arguments;
    bool hasUser = false;
    const QString user = Console::takeOption(args, QStringLiteral("--usuario"), QString(), &hasUser);
    bool hasServer = false;
    const QString uri = Console::takeOption(args, QStringLiteral("--servidor"), QString(), &hasServer);
    // Without --servidor exactly one positional argument (the folder) must remain; with it, none.
    if (!hasUser || args.size() != (hasServer ? 0 : 1)) {
        Console::err(QStringLiteral("Uso: armavelo-cli ") + usage);
        return 2;
    }
    DatabaseLocation server;
    if (hasServer) {
        QString problem;
        server = DatabaseLocation::server(uri, &problem);
        if (!server.isValid()) {
            Console::err(problem);
            return 2;
        }
        // The server password comes from the program's configuration file, not from the command
        // line.
        server.setPassword(ConfigFile(ConfigFile::programConfigPath()).senhaServidor());
    }
    // A name the database would refuse is said before the password is asked.
    if (const QString problem = CredentialRule::checkName(user); !problem.isEmpty()) {
        Console::err(problem);
        return 1;
    }
    bool ok = false;
    // `ok` is false when no line could be read, e.g. empty standard input.
    const QString password = Console::readSecretLine(QStringLiteral("Senha do usuário %1: ").arg(user), &ok);
    if (!ok) {
        Console::err(QStringLiteral("Informe a senha na entrada padrão (primeira linha)."));
        return 2;
    }
    // Confirmation is asked only at a terminal; piped input supplies a single line.
    if (Console::stdinIsTerminal()) {
        const QString again = Console::readSecretLine(QStringLiteral("Confirme a senha: "));
        if (again != password) {
            Console::err(QStringLiteral("A senha não confere com a confirmação dela!"));
            return 1;
        }
    }
    // The password's rules are checked after confirmation, so a mistyped pair is reported as a
    // mismatch first.
    if (const QString problem = CredentialRule::checkPassword(password); !problem.isEmpty()) {
        Console::err(problem);
        return 1;
    }
    QString error;
    // Both paths receive PasswordStore's hash of the password, never the password itself.
    const bool created = hasServer
                             ? DatabaseCreator::createOnServer(server, user, PasswordStore::hash(password), &error)
                             : DatabaseCreator::create(args.first(), user, PasswordStore::hash(password), &error);
    if (!created) {
        Console::err(error);
        return 1;
    }
    Console::out(QStringLiteral("Banco de dados criado em %1.").arg(hasServer ? server.describe() : args.first()));
    return 0;
}

} // namespace

QList<CliCommand> databaseCommands()
{
    return {
        {QStringLiteral("criar-banco"), usage,
         QStringLiteral("cria um banco de dados novo em PASTA (ou as tabelas num banco vazio do servidor PostgreSQL) "
                        "com o primeiro usuário; a senha vem da entrada padrão"),
         criarBanco},
    };
}

} // namespace armavelo::cli
