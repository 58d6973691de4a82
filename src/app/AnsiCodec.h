#pragma once

#include <QByteArray>
#include <QString>

namespace armavelo {

// Converts between QString and the Windows-1252 ("ANSI", Western European) 8-bit text that
// backup containers keep for titles and file names, so containers move between this program
// and its Windows predecessor with their accents intact. Characters outside the code page
// become '?'.
class AnsiCodec
{
public:
    static QByteArray encode(const QString &text);
    static QString decode(const QByteArray &bytes);
    // A text file as Windows programs and data collectors write it: UTF-8 when it starts with
    // the byte-order mark or is valid UTF-8 throughout, Windows-1252 otherwise; the mark dropped.
    static QString decodeTextFile(const QByteArray &bytes);
};

} // namespace armavelo
