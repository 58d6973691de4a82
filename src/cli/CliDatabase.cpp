#include "CliCommands.h"
#include "Console.h"

#include "app/CredentialRule.h"
#include "app/DatabaseCreator.h"
#include "security/PasswordStore.h"

namespace armavelo::cli {

namespace {

// criar-banco PASTA --usuario NOME; the password comes from standard input, never the command line.
int criarBanco(const QStringList &arguments)
{
    QStringList args = arguments;
    bool hasUser = false;
    const QString user = Console::takeOption(args, QStringLiteral("--usuario"), QString(), &hasUser);
    if (!hasUser || args.size() != 1) {
        Console::err(QStringLiteral("Uso: armavelo-cli criar-banco PASTA --usuario NOME"));
        return 2;
    }
    // A name the database would refuse is said before the password is asked.
    if (const QString problem = CredentialRule::checkName(user); !problem.isEmpty()) {
        Console::err(problem);
        return 1;
    }
    bool ok = false;
    const QString password = Console::readSecretLine(QStringLiteral("Senha do usuário %1: ").arg(user), &ok);
    if (!ok) {
        Console::err(QStringLiteral("Informe a senha na entrada padrão (primeira linha)."));
        return 2;
    }
    if (Console::stdinIsTerminal()) {
        const QString again = Console::readSecretLine(QStringLiteral("Confirme a senha: "));
        if (again != password) {
            Console::err(QStringLiteral("A senha não confere com a confirmação dela!"));
            return 1;
        }
    }
    if (const QString problem = CredentialRule::checkPassword(password); !problem.isEmpty()) {
        Console::err(problem);
        return 1;
    }
    QString error;
    if (!DatabaseCreator::create(args.first(), user, PasswordStore::hash(password), &error)) {
        Console::err(error);
        return 1;
    }
    Console::out(QStringLiteral("Banco de dados criado em %1.").arg(args.first()));
    return 0;
}

} // namespace

QList<CliCommand> databaseCommands()
{
    return {
        {QStringLiteral("criar-banco"), QStringLiteral("criar-banco PASTA --usuario NOME"),
         QStringLiteral("cria um banco de dados novo em PASTA com o primeiro usuário; a senha vem da entrada padrão"),
         criarBanco},
    };
}

} // namespace armavelo::cli
