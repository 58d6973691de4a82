#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct zip;

namespace armavelo {

// A release package (ZIP, read with libzip) held in memory. Every entry must stay inside the
// folder it is unpacked into: a name with "..", an absolute name, a link or any other special
// file refuses the whole package.
class UpdatePackage
{
public:
    explicit UpdatePackage(QByteArray data);
    ~UpdatePackage();
    UpdatePackage(const UpdatePackage &) = delete;
    UpdatePackage &operator=(const UpdatePackage &) = delete;

    // Opens the archive and checks every entry; false with a Portuguese reason.
    bool open(QString *error);
    // The files (relative paths, "/" between folders), in archive order.
    const QStringList &files() const { return m_files; }
    // Writes every file below `folder` (which must exist), with its permission bits.
    bool extractTo(const QString &folder, QString *error);

    // Whether `name` may be unpacked into a folder without leaving it.
    static bool isSafeName(const QString &name);

private:
    QByteArray m_data;
    zip *m_archive = nullptr;
    QStringList m_files;
    QList<qint64> m_fileIndexes;
    QList<quint32> m_modes;
};

} // namespace armavelo
