/*
 * Hashes and checks passwords in libsodium's Argon2 string format, and keeps the byte scramble so
 * that older stored values still verify. sodium_init runs once, lazily, before the first hash or
 * verification.
 */
#include "PasswordStore.h"

#include <sodium.h>

#include <stdexcept>

namespace armavelo {

namespace {

void ensureSodium()
{
    // Initialised once; if it failed, every later call throws again instead of retrying.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString PasswordStore::hash(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing failed");
    return QString::fromLatin1(out);
}

bool PasswordStore::isLegacy(const QString &stored)
{
    return !stored.startsWith(QLatin1String("$argon2"));
}

bool PasswordStore::verify(const QString &stored, const QString &typed)
{
    // The scramble is its own inverse, so unscrambling the stored value gives the plain password;
    // typed text over 255 characters never matches because of the truncation.
    if (isLegacy(stored))
        return CodificaSenha(stored) == typed;
    ensureSodium();
    const QByteArray s = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), t.constData(), quint64(t.size())) == 0;
}

QString PasswordStore::CodificaSenha(const QString &text)
{
    constexpr unsigned char key = 0x5C;
    QByteArray bytes = text.left(255).toLatin1();
    for (auto &b : bytes)
        b = char(static_cast<unsigned char>(b) ^ key);
    return QString::fromLatin1(bytes);
}

} // namespace armavelo
