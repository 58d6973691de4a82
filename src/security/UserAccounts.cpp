/*
 * Creates, finds, lists, re-passwords and deletes rows of Usuarios through a borrowed Database,
 * writing each change together with its audit entry inside a Transaction. Refusals are decided by
 * checks run in a fixed order and come back as a Result with a Portuguese message. The helpers
 * refused and usuario build those results and the audit entries. cria also seeds the new user's
 * Acessos rows through UserRights, and exclui removes them before removing the user row.
 */
#include "UserAccounts.h"

#include "PasswordStore.h"
#include "UserRights.h"
#include "app/AuditTrail.h"
#include "app/CredentialRule.h"
#include "app/Database.h"
#include "app/Transaction.h"

namespace armavelo {

namespace {

using Outcome = UserAccounts::Outcome;

// The id defaults to 0 for refusals that concern no existing user, such as Mismatch or
// InvalidName.
UserAccounts::Result refused(Outcome outcome, const QString &message, int id = 0)
{
    return UserAccounts::Result{outcome, message, id};
}

AuditEntry usuario(AuditOperation operacao, const QString &nome)
{
    AuditEntry e;
    e.operacao = operacao;
    e.objeto = QStringLiteral("Usuário");
    // The audit key is the user name, not the numeric id.
    e.chave = nome;
    return e;
}

} // namespace

UserAccounts::UserAccounts(Database &db) : m_db(db) {}

QList<UserAccounts::User> UserAccounts::lista() const
{
    QList<User> users;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Usuario_ID, Usuario FROM Usuarios ORDER BY Usuario_ID"));
    while (q.next())
        users.append(User{q.value(0).toInt(), q.value(1).toString()});
    return users;
}

std::optional<UserAccounts::User> UserAccounts::procura(const QString &nome) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Usuario_ID, Usuario FROM Usuarios WHERE Usuario = :Usuario"),
                            {{QStringLiteral("Usuario"), nome}});
    // Checked again here, so that an engine comparing text without letter case cannot match
    // another user.
    while (q.next()) {
        // Returns the first row whose name matches exactly; if the engine returned rows but none
        // matches, the result is empty.
        if (q.value(1).toString() == nome)
            return User{q.value(0).toInt(), nome};
    }
    return std::nullopt;
}

UserAccounts::Result UserAccounts::cria(const QString &nome, const QString &senha, const QString &confirma,
                                        const QStringList &menus)
{
    // Checks run in this order: confirmation, name rule, name taken, then password rule; the first
    // failure decides the outcome.
    if (senha != confirma)
        return refused(Outcome::Mismatch, QStringLiteral("Redigite sua senha!"));
    if (const QString problem = CredentialRule::checkName(nome); !problem.isEmpty())
        return refused(Outcome::InvalidName, problem);
    // A taken name is refused whatever the passwords.
    if (const auto existing = procura(nome))
        return refused(Outcome::Exists, QStringLiteral("Usuário já cadastrado!\rDigite outro nome."), existing->id);
    if (const QString problem = CredentialRule::checkPassword(senha); !problem.isEmpty())
        return refused(Outcome::InvalidPassword, problem);
    // The hash is computed before the transaction opens, so the memory-hard work does not run
    // while it is open; it may throw std::runtime_error.
    const QString hash = PasswordStore::hash(senha);

    Transaction transaction(m_db);
    // Under the write lock nobody else can take the name or the key meanwhile.
    if (const auto existing = procura(nome))
        return refused(Outcome::Exists, QStringLiteral("Usuário já cadastrado!\rDigite outro nome."), existing->id);
    const int id =
        m_db.insertReturningKey(QStringLiteral("INSERT INTO Usuarios (Usuario, Senha) VALUES (:Usuario, :Senha)"),
                                {{QStringLiteral("Usuario"), nome}, {QStringLiteral("Senha"), hash}},
                                QStringLiteral("Usuario_ID"))
            .toInt();
    // Seeds the rights rows for the new key before the commit below.
    UserRights(m_db).criaAcessos(id, menus);
    AuditTrail(m_db).registra(usuario(AuditOperation::Inclusao, nome));
    transaction.commit();
    return Result{Outcome::Done, QString(), id};
}

UserAccounts::Result UserAccounts::trocaSenha(const QString &nome, const QString &senha)
{
    const auto user = procura(nome);
    if (!user)
        return refused(Outcome::NotFound, QStringLiteral("Usuário não cadastrado!"));
    // No confirmation is asked for here; the caller supplies the password once.
    if (const QString problem = CredentialRule::checkPassword(senha); !problem.isEmpty())
        return refused(Outcome::InvalidPassword, problem, user->id);
    // The trail says that the password was replaced, never what it is.
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("UPDATE Usuarios SET Senha = :Senha WHERE Usuario_ID = :ID"),
              {{QStringLiteral("Senha"), PasswordStore::hash(senha)}, {QStringLiteral("ID"), user->id}});
    AuditTrail(m_db).registra(usuario(AuditOperation::Senha, nome));
    transaction.commit();
    return Result{Outcome::Done, QString(), user->id};
}

UserAccounts::Result UserAccounts::exclui(int id, std::optional<int> logado)
{
    // Refused before any database access; with no logged-in user (nullopt), any id may be deleted.
    if (logado && *logado == id)
        return refused(Outcome::Self,
                       QStringLiteral("Você não pode excluir-se! Esta operação tem que ser feita por outro usuário!"),
                       id);
    Transaction transaction(m_db);
    const QVariantMap user{{QStringLiteral("Usuario"), id}};
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE Usuario_ID = :Usuario"), user).toInt() == 0)
        return refused(Outcome::NotFound, QStringLiteral("Usuário não cadastrado!"), id);
    // Counted inside the transaction: with two users the delete goes ahead and leaves one; with
    // one user it is refused.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios")).toInt() <= 1)
        return refused(Outcome::LastUser,
                       QStringLiteral("O último usuário não pode ser excluído: sem usuários, ninguém entraria no "
                                      "sistema."),
                       id);
    // The name is read before the rows go, because the audit entry keys on it; rights rows are
    // then removed before the user row.
    const QString nome =
        m_db.scalar(QStringLiteral("SELECT Usuario FROM Usuarios WHERE Usuario_ID = :Usuario"), user).toString();
    m_db.exec(QStringLiteral("DELETE FROM Acessos WHERE Usuario_ID = :Usuario"), user);
    m_db.exec(QStringLiteral("DELETE FROM Usuarios WHERE Usuario_ID = :Usuario"), user);
    AuditTrail(m_db).registra(usuario(AuditOperation::Exclusao, nome));
    transaction.commit();
    return Result{Outcome::Done, QString(), id};
}

} // namespace armavelo
