#pragma once

#include <QString>

namespace armavelo {

class Session;

// The checks behind the login and change-password windows, without the windows.
class LoginService
{
public:
    static const QString serviceUser;

    enum class Result {
        Registered,      // a registered user logged in
        Service,         // the support staff's service login
        UnknownUser,     // "Usuário não cadastrado!", not counted
        WrongPassword,   // "Senha Inválida!", counted
        TooManyFailures, // the third wrong password of the run: the program ends
        AccessDenied     // wrong service password: the program ends
    };

    // TooLong and Invalid: the new password breaks CredentialRule (too long; blank or with control
    // characters).
    enum class Change { Done, UserNotFound, WrongCurrent, Mismatch, TooLong, Invalid };

    explicit LoginService(Session &dados);

    Result attempt(const QString &user, const QString &password);
    // Changes the logged-in user's password; `motivo` receives the rule's reason for TooLong and
    // Invalid.
    Change trocaSenha(const QString &atual, const QString &nova, const QString &confirma, QString *motivo = nullptr);
    bool usuarioLogadoExiste() const;

    // One counter of wrong passwords for the whole run; a logoff does not reset it.
    static int failures();
    static void resetFailures(); // for tests

private:
    Session &m_dados;
};

} // namespace armavelo
