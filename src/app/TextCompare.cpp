#include "TextCompare.h"

namespace armavelo {

namespace {

// Letters without their accents, case folded: "Ágata" -> "agata".
QString baseLetters(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString base;
    base.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            base += c;
    }
    return base.toCaseFolded();
}

bool likeAt(const QString &text, qsizetype ti, const QString &pattern, qsizetype pi, QChar escape)
{
    while (pi < pattern.size()) {
        const QChar p = pattern.at(pi);
        if (!escape.isNull() && p == escape && pi + 1 < pattern.size()) {
            if (ti >= text.size() || text.at(ti) != pattern.at(pi + 1))
                return false;
            ++ti;
            pi += 2;
            continue;
        }
        if (p == QLatin1Char('%')) {
            while (pi < pattern.size() && pattern.at(pi) == QLatin1Char('%'))
                ++pi;
            if (pi == pattern.size())
                return true;
            for (qsizetype start = ti; start <= text.size(); ++start) {
                if (likeAt(text, start, pattern, pi, escape))
                    return true;
            }
            return false;
        }
        if (ti >= text.size())
            return false;
        if (p != QLatin1Char('_') && p != text.at(ti))
            return false;
        ++ti;
        ++pi;
    }
    return ti == text.size();
}

} // namespace

int TextCompare::compare(const QString &a, const QString &b)
{
    // Fast path: plain ASCII needs neither normalisation nor accents.
    int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (c == 0)
        return 0;
    // Order by the letters first (so "Ágata" sorts among the A's), then by the accents; letter
    // case alone never makes two texts differ. Independent of the system's locale data.
    c = baseLetters(a).compare(baseLetters(b));
    if (c == 0)
        c = a.normalized(QString::NormalizationForm_C)
                .toCaseFolded()
                .compare(b.normalized(QString::NormalizationForm_C).toCaseFolded());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TextCompare::like(const QString &text, const QString &pattern, QChar escape)
{
    // Case folding keeps accents, so "ção" matches "ÇÃO" but not "cao".
    return likeAt(text.toCaseFolded(), 0, pattern.toCaseFolded(), 0, escape.isNull() ? escape : escape.toCaseFolded());
}

} // namespace armavelo
