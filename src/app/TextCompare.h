#pragma once

#include <QChar>
#include <QString>

namespace armavelo {

// Text comparison as a Portuguese-speaking user expects it: letter case is ignored, accented
// letters included (ã = Ã, ç = Ç), while accents still tell letters apart (a ≠ á).
class TextCompare
{
public:
    // <0, 0, >0; ordering follows Portuguese collation.
    static int compare(const QString &a, const QString &b);
    static bool equals(const QString &a, const QString &b) { return compare(a, b) == 0; }
    // SQL LIKE: '%' any run, '_' one character, `escape` (if not null) quotes the next character.
    static bool like(const QString &text, const QString &pattern, QChar escape = QChar());
};

} // namespace armavelo
