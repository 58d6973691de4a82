#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace armavelo {

// One file chosen for a backup: where it is read from and the name the container keeps.
struct ListedFile
{
    QString path;       // as found on disk
    QString storedName; // full path, lower case, blanks trimmed
};

// Expands file patterns into the list of files a backup stores.
//
// A pattern is a path whose last part may hold the wildcards * and ?, optionally followed
// by " /s" to take the matching files of every subfolder too (subfolders first). Masks match
// regardless of case, as on the file systems these containers come from; the folder part is used
// as given, because lower-casing it would lose folders on a file system that tells case apart.
// Only a trailing " /s" counts as the switch, since "/s" may begin a folder name here.
class FileListBuilder
{
public:
    // `excluded`: a path never taken (the container being written), compared in lower case.
    // `modifiedAfter`: when valid, only files modified after it are taken.
    FileListBuilder(const QString &excluded, const QDateTime &modifiedAfter);

    QList<ListedFile> expand(const QStringList &patterns);

private:
    void expandOne(const QString &folder, const QString &mask, bool subfolders);
    void take(const QString &path, const QDateTime &modified);

    QString m_excluded;
    QDateTime m_modifiedAfter;
    QSet<QString> m_seen;
    QList<ListedFile> m_files;
};

} // namespace armavelo
