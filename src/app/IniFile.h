#pragma once

#include <QList>
#include <QString>

namespace armavelo {

// A plain INI file: "[Section]" lines and "Key=Value" lines, values kept as typed (no escaping,
// so a folder such as F:\Dados stays readable). A missing file, section or key reads as empty;
// writing creates what is missing and keeps everything else, comments included.
class IniFile
{
public:
    explicit IniFile(const QString &path = QString());

    QString path() const { return m_path; }
    bool exists() const;
    QString value(const QString &section, const QString &key, bool *found = nullptr) const;
    // Sets the value and saves the file at once (readable by its owner only when `privateFile`).
    bool setValue(const QString &section, const QString &key, const QString &value);
    void setPrivate(bool privateFile) { m_private = privateFile; }

private:
    QList<QString> readLines() const;
    bool writeLines(const QList<QString> &lines) const;

    QString m_path;
    bool m_private = true;
};

} // namespace armavelo
