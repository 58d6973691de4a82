#pragma once

#include "app/CredentialRule.h"

#include <QString>

namespace armavelo {

// How passwords are kept in Usuarios.Senha: a salted, memory-hard hash (Argon2id). Values written
// by earlier releases, scrambled with CodificaSenha, are still recognised so their owners can
// log in once and have the value replaced by a hash.
class PasswordStore
{
public:
    static constexpr int maxLength = CredentialRule::maxPasswordLength;

    // Throws std::runtime_error when the hash cannot be computed (out of memory).
    static QString hash(const QString &password);
    // Whether `typed` is the password kept as `stored` (hash or legacy scramble).
    static bool verify(const QString &stored, const QString &typed);
    static bool isLegacy(const QString &stored);

    // The legacy scramble: single-byte text (at most 255 characters) XORed with one fixed byte;
    // its own inverse.
    static QString CodificaSenha(const QString &text);
};

} // namespace armavelo
