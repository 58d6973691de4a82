#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace armavelo {

// A minisign public key: the base64 line of a ".pub" file ("RW..."), which holds the algorithm
// "Ed", an 8-byte key id and the 32-byte Ed25519 public key.
class MinisignKey
{
public:
    // Accepts the base64 line alone or a whole ".pub" file (its comment line is skipped).
    static std::optional<MinisignKey> parse(const QString &text);

    const QByteArray &keyId() const { return m_keyId; }
    const QByteArray &publicKey() const { return m_publicKey; }
    // The id as the minisign tool prints it ("1D24271D4D7251DF").
    QString keyIdText() const;
    static QString keyIdText(const QByteArray &keyId);

private:
    QByteArray m_keyId;
    QByteArray m_publicKey;
};

} // namespace armavelo
