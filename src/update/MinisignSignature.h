#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace armavelo {

class MinisignKey;

// A detached signature in the format of the minisign tool (".minisig"): an untrusted comment, the
// signature line (algorithm "Ed" over the file, or "ED" over its BLAKE2b-512 hash; key id;
// Ed25519 signature), the trusted comment and the global signature over the signature and the
// trusted comment. Checked with libsodium.
class MinisignSignature
{
public:
    enum class Check { Valid, OtherKey, Invalid };

    static std::optional<MinisignSignature> parse(const QByteArray &file);

    // Valid only when the key ids match, the file's signature holds and the trusted comment is
    // the one that was signed.
    Check verify(const QByteArray &data, const MinisignKey &key) const;

    const QByteArray &keyId() const { return m_keyId; }
    const QString &trustedComment() const { return m_trustedComment; }
    // The value of "name:value" in the trusted comment (fields apart by spaces or tabs).
    QString trustedField(const QString &name) const;

private:
    bool m_prehashed = false;
    QByteArray m_keyId;
    QByteArray m_signature;
    QByteArray m_trustedCommentBytes;
    QString m_trustedComment;
    QByteArray m_globalSignature;
};

} // namespace armavelo
