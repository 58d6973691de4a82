#include "CliCommands.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "app/Database.h"
#include "security/MainMenuDefinition.h"
#include "security/UserAccounts.h"
#include "security/UserRights.h"

namespace armavelo::cli {

namespace {

const QString usage =
    QStringLiteral("usuario listar|criar NOME|senha NOME|excluir NOME [--banco PASTA | --servidor URI]");

int fail(const QString &message, int code)
{
    Console::err(message);
    return code;
}

// A password from standard input, never the command line: asked twice on a terminal, one line
// otherwise. Empty optional when none came or the two differ (the reason already said).
std::optional<QString> readPassword(const QString &nome)
{
    bool ok = false;
    const QString password = Console::readSecretLine(QStringLiteral("Nova senha do usuário %1: ").arg(nome), &ok);
    if (!ok) {
        Console::err(QStringLiteral("Informe a senha na entrada padrão (primeira linha)."));
        return std::nullopt;
    }
    if (Console::stdinIsTerminal() && Console::readSecretLine(QStringLiteral("Confirme a senha: ")) != password) {
        Console::err(QStringLiteral("A senha não confere com a confirmação dela!"));
        return std::nullopt;
    }
    return password;
}

int usuario(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    const bool listing = action == QLatin1String("listar");
    const bool named =
        action == QLatin1String("criar") || action == QLatin1String("senha") || action == QLatin1String("excluir");
    if ((!listing && !named) || (named && (args.isEmpty() || args.first().startsWith(QLatin1String("--")))))
        return fail(QStringLiteral("Uso: armavelo-cli ") + usage, 2);
    const QString nome = named ? args.takeFirst() : QString();
    Database db;
    if (const QString error = openDatabase(db, args, usage); !error.isEmpty())
        return fail(error, 2);

    UserAccounts accounts(db);
    try {
        if (listing) {
            for (const UserAccounts::User &user : accounts.lista())
                Console::out(QStringLiteral("%1\t%2").arg(user.id).arg(user.nome));
            return 0;
        }
        UserAccounts::Result result;
        if (action == QLatin1String("excluir")) {
            const auto user = accounts.procura(nome);
            if (!user)
                return fail(QStringLiteral("Usuário não cadastrado: %1").arg(nome), 1);
            result = accounts.exclui(user->id, std::nullopt);
        } else {
            // Refusals that need no password come before it is asked.
            if (action == QLatin1String("senha") && !accounts.procura(nome))
                return fail(QStringLiteral("Usuário não cadastrado: %1").arg(nome), 1);
            if (action == QLatin1String("criar") && accounts.procura(nome))
                return fail(QStringLiteral("Usuário já cadastrado: %1").arg(nome), 1);
            const std::optional<QString> password = readPassword(nome);
            if (!password)
                return 1;
            // A user made here gets the rights rows of the main menu's entries, all shown and
            // working; the style entries, which only the desktop program knows, get theirs in the
            // users window (without a row an entry is shown and works anyway).
            result = action == QLatin1String("criar")
                         ? accounts.cria(nome, *password, *password, UserRights::menus(MainMenuDefinition::entries()))
                         : accounts.trocaSenha(nome, *password);
        }
        if (result.outcome != UserAccounts::Outcome::Done)
            return fail(QString(result.mensagem).replace(QLatin1Char('\r'), QLatin1Char(' ')), 1);
        if (action == QLatin1String("criar"))
            Console::out(QStringLiteral("Usuário %1 criado (código %2).").arg(nome).arg(result.id));
        else if (action == QLatin1String("senha"))
            Console::out(QStringLiteral("Senha do usuário %1 alterada.").arg(nome));
        else
            Console::out(QStringLiteral("Usuário %1 excluído, com os seus acessos.").arg(nome));
        return 0;
    } catch (const DatabaseError &e) {
        return fail(QStringLiteral("Erro no banco de dados: ") + e.message(), 1);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()), 1);
    }
}

} // namespace

QList<CliCommand> userCommands()
{
    return {{QStringLiteral("usuario"), usage,
             QStringLiteral("lista, cria ou exclui usuários e redefine a senha esquecida de um usuário; a senha vem "
                            "da entrada padrão"),
             usuario}};
}

} // namespace armavelo::cli
