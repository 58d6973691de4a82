/*
 * Converts text one character to one byte and back for Windows-1252. Code points below 0x80 and
 * from 0xA0 to 0xFF keep their value, and the 32 bytes 0x80..0x9F go through the upperControls
 * table in both directions. decodeTextFile chooses between UTF-8 and this decoding for a whole
 * file.
 */
#include "AnsiCodec.h"

#include <QList>
#include <QStringDecoder>

#include <array>

namespace armavelo {

namespace {

// Bytes 0x80..0x9F; the rest of the code page coincides with Latin-1. Unassigned bytes map to
// the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> upperControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A character in the table is found by linear search, and its index i gives byte 0x80 + i, so
// entry 0 becomes byte 0x80. Anything else, including a code point above 0xFF that is not in the
// table, becomes '?'.
char encodeOne(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < upperControls.size(); ++i) {
        if (upperControls[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray AnsiCodec::encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character outside the Basic Multilingual Plane yields one
    // '?' rather than two.
    for (const char32_t c : text.toUcs4())
        out.append(encodeOne(c));
    return out;
}

QString AnsiCodec::decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append(u >= 0x80 && u < 0xA0 ? QChar(upperControls[u - 0x80]) : QChar(u));
    }
    return out;
}

QString AnsiCodec::decodeTextFile(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Any invalid UTF-8 sequence sends the whole input to the Windows-1252 decoding, which accepts
    // every byte, so a file is never decoded half one way and half the other.
    return utf8.hasError() ? decode(bytes) : text;
}

} // namespace armavelo
