/*
 * Reads a minisign public key from its base64 line, or from a whole ".pub" text, into a key id and
 * Ed25519 key bytes, and prints a key id the way the minisign tool shows it.
 */
#include "MinisignKey.h"

#include <QStringList>

#include <algorithm>

namespace armavelo {

std::optional<MinisignKey> MinisignKey::parse(const QString &text)
{
    QString line;
    // The first line that is neither blank nor an untrusted comment is used, and any later lines
    // are ignored.
    for (const QString &candidate : text.split(QLatin1Char('\n'))) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1String("untrusted comment:"))) {
            line = trimmed;
            break;
        }
    }
    const auto decoded = QByteArray::fromBase64Encoding(line.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key; a decoding error also
    // gives none.
    if (!decoded || decoded.decoded.size() != 42 || !decoded.decoded.startsWith("Ed"))
        return std::nullopt;
    MinisignKey key;
    key.m_keyId = decoded.decoded.mid(2, 8);
    key.m_publicKey = decoded.decoded.mid(10, 32);
    return key;
}

QString MinisignKey::keyIdText() const
{
    return keyIdText(m_keyId);
}

QString MinisignKey::keyIdText(const QByteArray &keyId)
{
    // Stored little-endian, printed as one 64-bit number.
    QByteArray reversed = keyId;
    // Reversing before the hex print turns the little-endian bytes into the digits of one number:
    // bytes 01 02 … 08 print as 0807060504030201.
    std::reverse(reversed.begin(), reversed.end());
    return QString::fromLatin1(reversed.toHex().toUpper());
}

} // namespace armavelo
