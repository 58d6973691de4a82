/*
 * Captures and recreates folder trees as maps from relative path to bytes, so a test can compare a
 * whole folder before and after a run with one equality check. take walks every entry recursively,
 * hidden and system ones included, and records its mode plus either the link target, a "dir"
 * marker or the file contents. write goes the other way for plain contents only: it creates parent
 * folders and marks "#!" scripts executable.
 */
#include "FolderSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace armavelo::test {

QMap<QString, QByteArray> FolderSnapshot::take(const QString &folder)
{
    QMap<QString, QByteArray> snapshot;
    const QDir root(folder);
    // NoDotAndDotDot keeps "." and ".." out; without Subdirectories only the top level would be
    // seen.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Keys are relative to the root, so a key such as "ajuda/index.html" names the same entry
        // in two snapshots of one folder.
        const QString name = root.relativeFilePath(info.filePath());
        // The permission bits, in hex, lead every value, so a change of mode alone makes two
        // snapshots differ.
        QByteArray value = "mode " + QByteArray::number(int(info.permissions()), 16) + "\n";
        // Links are tested before folders, so a link to a folder is recorded by its target, not as
        // "dir".
        if (info.isSymLink()) {
            value += "link " + info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            value += "dir";
        } else {
            QFile file(info.filePath());
            file.open(QIODevice::ReadOnly);
            value += file.readAll();
        }
        snapshot.insert(name, value);
    }
    return snapshot;
}

void FolderSnapshot::write(const QString &folder, const QMap<QString, QByteArray> &files)
{
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        // mkpath creates every missing parent, such as "ajuda" for "ajuda/index.html", and does
        // not fail when it already exists.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(it.value()) != it.value().size())
            qFatal("cannot write %s", qPrintable(path));
        // Scripts stand for the installed programs, which can run.
        if (it.value().startsWith("#!"))
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                QFileDevice::ExeOther);
    }
}

} // namespace armavelo::test
