/*
 * Checks a login against the service account or the Usuarios table, and changes the logged-in
 * user's password, reading and writing through the Session it is given. A successful attempt fills
 * the session's user name and ID and the audit contexts. usuarioLogadoExiste and trocaSenha then
 * work on that UsuarioID. Wrong passwords of registered users are counted in one file-level
 * counter shared by every LoginService, so the third one across all instances yields
 * TooManyFailures.
 */
#include "LoginService.h"

#include "PasswordStore.h"
#include "app/AuditContext.h"
#include "app/CredentialRule.h"
#include "app/Session.h"

namespace armavelo {

namespace {
// Only resetFailures sets this back to zero; for example, after two earlier wrong passwords the
// next wrong one makes it 3.
int g_failures = 0;
}

const QString LoginService::serviceUser = QStringLiteral("Tavromelix");

LoginService::LoginService(Session &dados) : m_dados(dados) {}

int LoginService::failures()
{
    return g_failures;
}

void LoginService::resetFailures()
{
    g_failures = 0;
}

LoginService::Result LoginService::attempt(const QString &user, const QString &password)
{
    if (user == serviceUser) {
        const QString hash = m_dados.config().servicePasswordHash();
        // With no service hash configured, the service name is treated like any other name and
        // looked up in Usuarios.
        if (!hash.isEmpty())
            return PasswordStore::verify(hash, password) ? Result::Service : Result::AccessDenied;
    }
    QSqlQuery q =
        m_dados.Conexao.exec(QStringLiteral("SELECT Usuario_ID, Usuario, Senha FROM Usuarios WHERE Usuario = :Usuario"),
                             {{"Usuario", user}});
    // The column compares exactly; check again so a case-insensitive engine cannot let a
    // differently written name in.
    while (q.next()) {
        if (q.value(1).toString() != user)
            continue;
        const int id = q.value(0).toInt();
        const QString stored = q.value(2).toString();
        // The row's values are already copied out, so the result set is released before the
        // password check and the possible UPDATE on the same connection.
        q.finish();
        if (!PasswordStore::verify(stored, password)) {
            ++g_failures;
            // Unknown names return before this point and are never counted.
            return g_failures >= 3 ? Result::TooManyFailures : Result::WrongPassword;
        }
        // A legacy value that verified is replaced by an Argon2 hash of the password just typed,
        // so the next login takes the hash path.
        if (PasswordStore::isLegacy(stored)) {
            m_dados.Conexao.exec(QStringLiteral("UPDATE Usuarios SET Senha = :Senha WHERE Usuario_ID = :ID"),
                                 {{"Senha", PasswordStore::hash(password)}, {"ID", id}});
        }
        m_dados.Usuario = user;
        m_dados.UsuarioID = id;
        // What this user writes from now on is recorded under his name.
        AuditContext::of(m_dados.Conexao).usuario = user;
        // Connections the program opens itself meanwhile (a restore's) record him too.
        AuditContext::processDefault().usuario = user;
        return Result::Registered;
    }
    return Result::UnknownUser;
}

bool LoginService::usuarioLogadoExiste() const
{
    return m_dados.Conexao
               .scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE Usuario_ID = :ID"),
                       {{"ID", m_dados.UsuarioID}})
               .toInt() > 0;
}

LoginService::Change LoginService::trocaSenha(const QString &atual, const QString &nova, const QString &confirma,
                                              QString *motivo)
{
    const QVariant stored = m_dados.Conexao.scalar(QStringLiteral("SELECT Senha FROM Usuarios WHERE Usuario_ID = :ID"),
                                                   {{"ID", m_dados.UsuarioID}});
    if (!stored.isValid())
        return Change::UserNotFound;
    if (!PasswordStore::verify(stored.toString(), atual))
        return Change::WrongCurrent;
    if (nova != confirma)
        return Change::Mismatch;
    if (const QString problem = CredentialRule::checkPassword(nova); !problem.isEmpty()) {
        if (motivo)
            *motivo = problem;
        // Both results come from a failed rule check; a length over the rule's maximum picks
        // TooLong and anything else picks Invalid.
        return CredentialRule::length(nova) > CredentialRule::maxPasswordLength ? Change::TooLong : Change::Invalid;
    }
    m_dados.Conexao.exec(QStringLiteral("UPDATE Usuarios SET Senha = :Senha WHERE Usuario_ID = :ID"),
                         {{"Senha", PasswordStore::hash(nova)}, {"ID", m_dados.UsuarioID}});
    return Change::Done;
}

} // namespace armavelo
