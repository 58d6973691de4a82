#pragma once

#include "NfeNote.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace armavelo {

// Reads one NF-e file of layout 4.00 (a `nfeProc` with `NFe` and `protNFe`, or a bare `NFe`) into
// an NfeNote. Nothing the file declares is ever loaded: a document type declaration or an entity is
// refused outright, and the size and the number of elements are bounded. Every refusal is one
// Portuguese sentence naming the file.
class NfeReader
{
public:
    static constexpr qint64 maxFileSize = 5 * 1024 * 1024;
    static constexpr int maxElements = 200000;
    static constexpr int maxItems = 990;
    static inline const QString nfeNamespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

    struct Result
    {
        std::optional<NfeNote> note;
        QString error;
    };

    static Result readFile(const QString &path);
    // `fileName` names the note in messages (its last component is used).
    static Result read(const QByteArray &bytes, const QString &fileName);

    // 8, 12, 13 or 14 digits whose last one is the GS1 check digit ("SEM GTIN" and empty never are).
    static bool isValidGtin(const QString &gtin);
    // 44 digits whose last one is the modulo-11 check digit of the other 43.
    static bool isValidKey(const QString &key);
};

} // namespace armavelo
