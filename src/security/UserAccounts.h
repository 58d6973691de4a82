#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace armavelo {

class Database;

// The users (table Usuarios) without a window: what the users window and `armavelo-cli usuario`
// do. Names are compared exactly, letter case included, as the login compares them; names and
// passwords follow CredentialRule; passwords are stored as the login checks them (PasswordStore).
// Refusals come back as a result with the Portuguese text; database failures throw DatabaseError.
class UserAccounts
{
public:
    struct User
    {
        int id = 0;
        QString nome;
    };

    enum class Outcome {
        Done,
        Mismatch,        // the password and its confirmation differ
        InvalidName,     // CredentialRule refused the name
        InvalidPassword, // CredentialRule refused the password
        Exists,          // another user has that name
        NotFound,        // no user of that name
        Self,            // the logged-in user cannot delete himself
        LastUser         // without users nobody but the service login could enter
    };
    struct Result
    {
        Outcome outcome = Outcome::Done;
        QString mensagem; // empty for Done
        int id = 0;       // the user concerned
    };

    explicit UserAccounts(Database &db);

    // Every user in the table's own order (by Usuario_ID).
    QList<User> lista() const;
    std::optional<User> procura(const QString &nome) const;

    // Creates a user with `menus` as his rights rows (all shown and working), in one transaction.
    Result cria(const QString &nome, const QString &senha, const QString &confirma, const QStringList &menus);
    // Gives the user a new password (an administrator's reset of a forgotten one).
    Result trocaSenha(const QString &nome, const QString &senha);
    // Deletes the user `id` with all his rights rows, in one transaction. `logado` is the
    // logged-in user, if any: nobody deletes himself. The last remaining user is never deleted.
    Result exclui(int id, std::optional<int> logado);

private:
    Database &m_db;
};

} // namespace armavelo
