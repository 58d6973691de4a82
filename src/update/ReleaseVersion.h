#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace armavelo {

// A release's dotted version ("5.3.0.0"), compared part by part as numbers, so 5.3.0.0 is newer
// than 5.2.10.0; missing parts count as 0 ("5.3" equals "5.3.0.0").
class ReleaseVersion
{
public:
    // Reads the first dotted number in `line` ("5.2.3.0", "Versão 5.2.3.0\r"); none when the line
    // holds no digit or a part does not fit in 32 bits.
    static std::optional<ReleaseVersion> parse(const QString &line);
    // The first line of a version file.
    static std::optional<ReleaseVersion> fromVersionFile(const QByteArray &contents);

    const QList<quint32> &parts() const { return m_parts; }
    QString toString() const;
    int compare(const ReleaseVersion &other) const;

    bool operator<(const ReleaseVersion &other) const { return compare(other) < 0; }
    bool operator==(const ReleaseVersion &other) const { return compare(other) == 0; }

private:
    QList<quint32> m_parts;
};

} // namespace armavelo
