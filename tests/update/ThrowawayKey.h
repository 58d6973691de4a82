#pragma once

#include <QByteArray>
#include <QString>

namespace armavelo::test {

// A minisign-format key pair made for one test and signing with libsodium directly, as the
// minisign tool would ("ED": BLAKE2b-512 of the file; "Ed": the file itself).
class ThrowawayKey
{
public:
    ThrowawayKey();

    // The base64 line of the public key, as in a ".pub" file.
    QString publicKeyLine() const;
    // The contents of a ".minisig" file for `data`.
    QByteArray sign(const QByteArray &data, const QByteArray &trustedComment, bool prehashed = true) const;
    QByteArray keyId() const { return m_keyId; }

private:
    QByteArray m_keyId;
    QByteArray m_public;
    QByteArray m_secret;
};

} // namespace armavelo::test
