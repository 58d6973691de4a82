/*
 * Parses a minisign detached signature file into its parts and checks data against a key with
 * libsodium. parse() checks only the layout and the sizes. verify() initialises sodium and
 * compares the key ids. It then checks the file signature, made over the data or over its BLAKE2b
 * hash, and the global signature over the signature bytes followed by the trusted comment.
 * trustedField() reads name:value pairs out of the trusted comment text.
 */
#include "MinisignSignature.h"

#include "MinisignKey.h"

#include <QList>
#include <QRegularExpression>

#include <sodium.h>

namespace armavelo {

namespace {

const QByteArray kTrustedPrefix = QByteArrayLiteral("trusted comment: ");

// Surrounding whitespace is trimmed first, so trailing spaces do not fail the decode; any other
// invalid character gives none.
std::optional<QByteArray> base64(const QByteArray &line)
{
    const auto decoded = QByteArray::fromBase64Encoding(line.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

bool verifyDetached(const QByteArray &signature, const QByteArray &message, const QByteArray &publicKey)
{
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       quint64(message.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

} // namespace

std::optional<MinisignSignature> MinisignSignature::parse(const QByteArray &file)
{
    // A trailing carriage return is cut from each line, so files with CRLF endings parse the same
    // as LF ones.
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (lines.size() < 4 || !lines.at(0).startsWith("untrusted comment:") || !lines.at(2).startsWith(kTrustedPrefix))
        return std::nullopt;
    const auto signatureLine = base64(lines.at(1));
    const auto global = base64(lines.at(3));
    // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature; the global line
    // is a bare 64-byte Ed25519 signature.
    if (!signatureLine || signatureLine->size() != 74 || !global || global->size() != 64)
        return std::nullopt;
    MinisignSignature signature;
    const QByteArray algorithm = signatureLine->left(2);
    if (algorithm == "ED")
        signature.m_prehashed = true;
    else if (algorithm != "Ed")
        return std::nullopt;
    signature.m_keyId = signatureLine->mid(2, 8);
    signature.m_signature = signatureLine->mid(10, 64);
    // The raw bytes after the prefix are kept for the global check, because bytes that are not
    // valid UTF-8 would change on the way through QString.
    signature.m_trustedCommentBytes = lines.at(2).mid(kTrustedPrefix.size());
    signature.m_trustedComment = QString::fromUtf8(signature.m_trustedCommentBytes);
    signature.m_globalSignature = *global;
    return signature;
}

MinisignSignature::Check MinisignSignature::verify(const QByteArray &data, const MinisignKey &key) const
{
    // A failed sodium_init() makes the result Invalid before the key ids are even compared.
    if (sodium_init() < 0)
        return Check::Invalid;
    if (m_keyId != key.keyId())
        return Check::OtherKey;
    QByteArray message = data;
    // For "ED" the signed message is the unkeyed BLAKE2b hash of the data at its largest size of
    // 64 bytes, not the data itself.
    if (m_prehashed) {
        message = QByteArray(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
        crypto_generichash(reinterpret_cast<unsigned char *>(message.data()), size_t(message.size()),
                           reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()), nullptr, 0);
    }
    if (!verifyDetached(m_signature, message, key.publicKey()))
        return Check::Invalid;
    // This signature covers the 64 signature bytes followed by the trusted comment bytes, so a
    // changed trusted comment fails here even when the file signature holds.
    if (!verifyDetached(m_globalSignature, m_signature + m_trustedCommentBytes, key.publicKey()))
        return Check::Invalid;
    return Check::Valid;
}

QString MinisignSignature::trustedField(const QString &name) const
{
    const QString prefix = name + QLatin1Char(':');
    for (const QString &field : m_trustedComment.split(QRegularExpression(QStringLiteral("[ \\t]+")))) {
        if (field.startsWith(prefix))
            return field.mid(prefix.size());
    }
    return QString();
}

} // namespace armavelo
