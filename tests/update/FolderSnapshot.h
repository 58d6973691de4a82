#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace armavelo::test {

// Every file and folder below a folder (hidden ones too), with contents and permissions, so a
// test can tell that nothing at all changed.
class FolderSnapshot
{
public:
    static QMap<QString, QByteArray> take(const QString &folder);
    // Writes `files` (relative path → contents) below `folder`; a script ("#!") may run.
    static void write(const QString &folder, const QMap<QString, QByteArray> &files);
};

} // namespace armavelo::test
