/*
 * Turns backup patterns into a list of files with no duplicates. expand() strips each pattern's
 * trailing " /s" and splits it into folder and mask; expandOne() walks the folder, recursing first
 * when asked; take() filters each found file by exclusion, lower-case duplicates and modification
 * time. The seen set and the list live in the object, so a second expand() on the same builder
 * appends to the first result and returns both.
 */
#include "FileListBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace armavelo {

// An empty excluded path stays empty, which no lower-cased real path equals, so nothing is
// excluded.
FileListBuilder::FileListBuilder(const QString &excluded, const QDateTime &modifiedAfter)
    : m_excluded(excluded.isEmpty() ? QString() : QDir::cleanPath(excluded).toLower()), m_modifiedAfter(modifiedAfter)
{
}

QList<ListedFile> FileListBuilder::expand(const QStringList &patterns)
{
    static const QRegularExpression subfolderSwitch(QStringLiteral("\\s+/s$"),
                                                    QRegularExpression::CaseInsensitiveOption);
    for (QString pattern : patterns) {
        pattern = pattern.trimmed();
        // For example "C:\dados\*.txt /s" becomes "C:\dados\*.txt" with subfolders on.
        const bool subfolders = pattern.contains(subfolderSwitch);
        if (subfolders)
            pattern = pattern.remove(subfolderSwitch).trimmed();
        // A pattern that was only the switch, or only blanks, is skipped.
        if (pattern.isEmpty())
            continue;
        const QFileInfo info(pattern);
        QString mask = info.fileName();
        if (mask == QLatin1String("*.*")) // every file, with or without an extension
            mask = QStringLiteral("*");
        mask.replace(QLatin1Char('['), QStringLiteral("[[]")); // only * and ? are wildcards
        expandOne(QDir::cleanPath(info.absolutePath()), mask, subfolders);
    }
    return m_files;
}

void FileListBuilder::expandOne(const QString &folder, const QString &mask, bool subfolders)
{
    const QDir dir(folder);
    if (subfolders) {
        // Links to folders are not followed, so a loop in the tree cannot recurse forever.
        const QFileInfoList children = dir.entryInfoList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &child : children)
            expandOne(child.absoluteFilePath(), mask, true);
    }
    // A pattern ending in a separator leaves an empty mask: its subfolders are still walked, but
    // no files are taken.
    if (mask.isEmpty())
        return;
    const QFileInfoList entries = dir.entryInfoList({mask}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries)
        take(entry.absoluteFilePath(), entry.lastModified());
}

void FileListBuilder::take(const QString &path, const QDateTime &modified)
{
    const QString lower = path.toLower();
    if (m_seen.contains(lower) || lower == m_excluded)
        return;
    // A file modified exactly at the cut-off is left out: only strictly later times pass.
    if (m_modifiedAfter.isValid() && modified <= m_modifiedAfter)
        return;
    m_seen.insert(lower);
    m_files.append({path, lower.trimmed()});
}

} // namespace armavelo
