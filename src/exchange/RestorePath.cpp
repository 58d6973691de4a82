/*
 * Turns a name stored in a container into a local output path and checks the folders on the way to
 * it. outputName unifies the separators, drops the root or keeps only the file part, and refuses
 * ".." and empty results. matchExistingCase then takes, part by part, the spelling of existing
 * entries. checkFolders walks the folders that already exist below the root with lstat, so a link
 * or a plain file in the way is reported before anything is written.
 */
#include "RestorePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace armavelo {

QString RestorePath::outputName(const QString &storedName, const QString &targetFolder, bool fullPath)
{
    QString name = storedName;
    // "c:\armavelo\dados\dados.mdb" becomes "c:/armavelo/dados/dados.mdb", so one separator serves
    // names from both sources.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (targetFolder.isEmpty()) {
        const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return {};
        // With no target folder, an absolute name starts from "/" and a relative one from the
        // working folder: "dados/x.mdb" run from "/home/ana" gives "/home/ana/dados/x.mdb".
        return matchExistingCase(name.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QDir::currentPath(), parts);
    }

    QString relative;
    if (fullPath) {
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
        // "c:/armavelo/dados.mdb" loses its first three characters, leaving "armavelo/dados.mdb".
        // "//srv/share/x" becomes "srv/share/x".
        if (drive.match(name).hasMatch())
            relative = name.mid(3);
        else if (name.startsWith(QLatin1String("//")))
            relative = name.mid(2);
        else if (name.startsWith(QLatin1Char('/')))
            relative = name.mid(1);
        else
            relative = name;
    } else {
        // lastIndexOf gives -1 when there is no slash, so the whole name is kept. "c:/a/b.mdb"
        // gives "b.mdb".
        relative = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    }
    // A remainder that still starts with a slash is refused: "///x" leaves "/x" after dropping
    // "//". So is one that ends in a slash, which names a folder, not a file.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.endsWith(QLatin1Char('/')))
        return {};
    QStringList parts;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        // "." parts are dropped, so "a/./b" yields the parts "a" and "b".
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty())
        return {};
    return matchExistingCase(targetFolder, parts);
}

QString RestorePath::matchExistingCase(const QString &base, const QStringList &parts)
{
    QString path = base;
    // Trailing slashes are trimmed, but a lone "/" is kept so the root stays itself.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    for (const QString &part : parts) {
        const QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        QString next = prefix + part;
        // The folder is listed only when the exact spelling is missing. The first entry in name
        // order that equals the part ignoring case is taken; if none does, the part stays as
        // given. Under a folder that does not exist, the listing is empty, so later parts stay as
        // given too.
        if (!QFileInfo::exists(next)) {
            const QStringList entries =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    next = prefix + entry;
                    break;
                }
            }
        }
        path = next;
    }
    return path;
}

RestorePath::FolderCheck RestorePath::checkFolders(const QString &root, const QString &outputName)
{
    QString path = root;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // A name that is not below the root is reported as Link. With root "/tmp/r", the name
    // "/tmp/x/a" fails this test.
    if (!outputName.startsWith(path + QLatin1Char('/')))
        return FolderCheck::Link;
    const QStringList folders = outputName.mid(path.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The last part is the file itself, so only the folders before it are checked: for
    // "a/b/c.mdb", "a" and then "a/b".
    for (qsizetype i = 0; i + 1 < folders.size(); ++i) {
        path += QLatin1Char('/') + folders.at(i);
        struct stat info
        {
        };
        // lstat looks at the entry itself, so a link is seen as a link and never followed.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return FolderCheck::Usable; // missing from here on: made as real folders
        if (S_ISLNK(info.st_mode))
            return FolderCheck::Link;
        if (!S_ISDIR(info.st_mode))
            return FolderCheck::File;
    }
    return FolderCheck::Usable;
}

} // namespace armavelo
