#pragma once

#include <QString>
#include <QStringList>

namespace armavelo {

// Where a name stored in a container is restored to.
//
// Stored names are full paths in lower case, written by this program ("/home/ana/dados.mdb") or
// by its Windows predecessor ("c:\armavelo\dados\dados.mdb"); both separators are understood.
// Into a folder, only the file part is kept, or with the full path the part below the root
// (the drive "c:\", a UNC "\\" or the leading "/" dropped). A name that would still leave the
// folder (an absolute remainder, a ".." part) is refused. Each part then takes the spelling of
// an existing entry that differs from it only in case, so "dados.mdb" replaces "Dados.mdb" on
// a file system that tells case apart.
class RestorePath
{
public:
    // Returns an empty string when the name is refused. Without a target folder the stored
    // path itself is used (restoring files where they came from).
    static QString outputName(const QString &storedName, const QString &targetFolder, bool fullPath);

    // `base` followed by `parts`, each part spelled as an existing entry that matches it
    // regardless of case, or as given when there is none.
    static QString matchExistingCase(const QString &base, const QStringList &parts);

    enum class FolderCheck { Usable, Link, File };
    // Looks at the folders of `outputName` below `root` that exist already: each must be a folder of
    // its own, not a link (which could lead out of `root`) nor a file (which leaves no room for the
    // folder). Links are never followed; `root` itself is the caller's choice and is not looked at.
    static FolderCheck checkFolders(const QString &root, const QString &outputName);
};

} // namespace armavelo
