/*
 * Reads, prints and compares dotted release versions, held as a list of 32-bit parts.
 */
#include "ReleaseVersion.h"

#include <QStringList>

namespace armavelo {

namespace {

// Only ASCII digits: QChar::isDigit() also accepts other scripts' digits.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<ReleaseVersion> ReleaseVersion::parse(const QString &line)
{
    qsizetype i = 0;
    // Leading text such as "Versão " is skipped; a line with no ASCII digit gives none.
    while (i < line.size() && !isDigit(line.at(i)))
        ++i;
    if (i == line.size())
        return std::nullopt;
    ReleaseVersion version;
    for (;;) {
        quint64 part = 0;
        while (i < line.size() && isDigit(line.at(i))) {
            part = part * 10 + quint64(line.at(i).unicode() - '0');
            // Checked after each digit, so a part above 4294967295 is rejected long before the
            // 64-bit sum could overflow.
            if (part > 0xFFFFFFFFu)
                return std::nullopt;
            ++i;
        }
        version.m_parts.append(quint32(part));
        // "5.3." or "5.3.x" ends the number after "5.3".
        if (i + 1 < line.size() && line.at(i) == QLatin1Char('.') && isDigit(line.at(i + 1))) {
            ++i;
            continue;
        }
        return version;
    }
}

std::optional<ReleaseVersion> ReleaseVersion::fromVersionFile(const QByteArray &contents)
{
    const qsizetype end = contents.indexOf('\n');
    // Everything after the first newline is ignored; contents without one are read whole.
    return parse(QString::fromUtf8(end < 0 ? contents : contents.left(end)));
}

QString ReleaseVersion::toString() const
{
    QStringList texts;
    for (quint32 part : m_parts)
        texts << QString::number(part);
    return texts.join(QLatin1Char('.'));
}

int ReleaseVersion::compare(const ReleaseVersion &other) const
{
    const qsizetype n = qMax(m_parts.size(), other.m_parts.size());
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 a = i < m_parts.size() ? m_parts.at(i) : 0;
        const quint32 b = i < other.m_parts.size() ? other.m_parts.at(i) : 0;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

} // namespace armavelo
