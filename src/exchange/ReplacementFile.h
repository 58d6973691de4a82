#pragma once

#include <QDateTime>
#include <QString>
#include <QTemporaryFile>

namespace armavelo {

// A file written under a temporary name in its target's folder and moved over the target only
// when it is whole, so a failed or stopped write leaves the old file as it was. Destroying an
// uncommitted replacement removes the temporary file.
class ReplacementFile
{
public:
    explicit ReplacementFile(const QString &target);

    bool open();
    QIODevice &device() { return m_temp; }
    const QString &target() const { return m_target; }
    // Stamps `modified` (when valid), closes and renames the file over `finalName`, taking the
    // permissions of the file it replaces.
    bool commit(const QString &finalName, const QDateTime &modified = {});

private:
    QString m_target;
    QTemporaryFile m_temp;
};

} // namespace armavelo
