/*
 * Writes a replacement through a QTemporaryFile created beside the target. commit flushes it,
 * copies the permissions and the modification time, closes it and renames it over the final name.
 * Until commit succeeds, the temporary file keeps auto-removal on, so it is deleted with the
 * object.
 */
#include "ReplacementFile.h"

#include <QFileInfo>

#include <cstdio>

namespace armavelo {

ReplacementFile::ReplacementFile(const QString &target)
    : m_target(target), m_temp(QFileInfo(target).absolutePath() + QStringLiteral("/.armavelo-XXXXXX.tmp"))
{
}

bool ReplacementFile::open()
{
    return m_temp.open();
}

bool ReplacementFile::commit(const QString &finalName, const QDateTime &modified)
{
    if (!m_temp.isOpen() || !m_temp.flush())
        return false;
    const QFileInfo existing(finalName);
    // Without an existing file, the new one is readable and writable by its owner and readable by
    // everyone else (0644).
    const QFileDevice::Permissions permissions =
        existing.exists() ? existing.permissions()
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!m_temp.setPermissions(permissions))
        return false;
    if (modified.isValid() && !m_temp.setFileTime(modified, QFileDevice::FileModificationTime))
        return false;
    const QString tempName = m_temp.fileName();
    m_temp.close();
    if (m_temp.error() != QFileDevice::NoError)
        return false;
    // rename(2) replaces the target in one step; the old file stays whole until then.
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(finalName).constData()) != 0)
        return false;
    // Only after a successful rename is auto-removal cleared, so the destructor does not delete
    // the file that now bears the final name.
    m_temp.setAutoRemove(false);
    return true;
}

} // namespace armavelo
