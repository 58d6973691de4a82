/*
 * Makes a fresh Ed25519 key pair with a random 8-byte key ID, and writes minisign-format public
 * key lines and signatures with libsodium. sign signs either the data or its BLAKE2b hash. It then
 * makes a second, global signature over that signature plus the trusted comment, with the same
 * secret key.
 */
#include "ThrowawayKey.h"

#include <sodium.h>

namespace armavelo::test {

namespace {

QByteArray detached(const QByteArray &message, const QByteArray &secret)
{
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
                         reinterpret_cast<const unsigned char *>(secret.constData()));
    return signature;
}

} // namespace

ThrowawayKey::ThrowawayKey()
    : m_keyId(8, Qt::Uninitialized), m_public(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized),
      m_secret(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized)
{
    // libsodium must be initialised before randombytes_buf and crypto_sign_keypair are used.
    if (sodium_init() < 0)
        qFatal("libsodium did not start");
    randombytes_buf(m_keyId.data(), size_t(m_keyId.size()));
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_public.data()),
                        reinterpret_cast<unsigned char *>(m_secret.data()));
}

QString ThrowawayKey::publicKeyLine() const
{
    // The algorithm tag "Ed", then the key ID, then the public key, all in one base64 line.
    return QString::fromLatin1(("Ed" + m_keyId + m_public).toBase64());
}

QByteArray ThrowawayKey::sign(const QByteArray &data, const QByteArray &trustedComment, bool prehashed) const
{
    QByteArray message = data;
    if (prehashed) {
        // crypto_generichash_BYTES_MAX is 64 bytes, so the message is the BLAKE2b-512 digest that
        // the "ED" tag announces.
        message = QByteArray(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
        crypto_generichash(reinterpret_cast<unsigned char *>(message.data()), size_t(message.size()),
                           reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()), nullptr, 0);
    }
    const QByteArray signature = detached(message, m_secret);
    // The global signature binds the trusted comment to the file signature, so changing the
    // comment (for example the version in it) invalidates it.
    const QByteArray global = detached(signature + trustedComment, m_secret);
    return "untrusted comment: signature from a test key\n" +
           (QByteArray(prehashed ? "ED" : "Ed") + m_keyId + signature).toBase64() +
           "\ntrusted comment: " + trustedComment + "\n" + global.toBase64() + "\n";
}

} // namespace armavelo::test
