/*
 * Keeps a process-wide registry of protected path lists under one mutex: each Guard adds its entry
 * when built and removes it when destroyed. conflict and sameFile compare paths by the device and
 * inode that stat reports, so two spellings of one file match. A missing file is matched by its
 * folder's identity plus its name. The identities of registered paths are taken afresh at each
 * check, not when they are registered.
 */
#include "ProtectedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <map>
#include <sys/stat.h>

namespace armavelo {

namespace {

struct Entry
{
    QStringList paths;
    QString what;
};

// Registered files of the whole process: any Database and any writer of it may meet.
QMutex g_mutex;
std::map<int, Entry> g_entries;
int g_nextId = 1;

// What a path is on the disk: the file itself, or its folder and name when it is not there.
struct Identity
{
    bool exists = false;
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    QString name;
};

Identity identityOf(const QString &path)
{
    Identity id;
    struct stat st
    {
    };
    const QFileInfo info(path);
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) == 0) {
        id = Identity{true, true, st.st_dev, st.st_ino, {}};
        return id;
    }
    // When the file is missing, its folder's identity and the file's name stand in; if the folder
    // is missing too, the identity stays invalid and matches nothing.
    if (::stat(QFile::encodeName(info.absolutePath()).constData(), &st) == 0)
        id = Identity{false, true, st.st_dev, st.st_ino, info.fileName()};
    return id;
}

bool same(const Identity &a, const Identity &b)
{
    return a.valid && b.valid && a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.name == b.name;
}

} // namespace

ProtectedFiles::Guard::Guard(const QStringList &paths, const QString &what)
{
    QMutexLocker lock(&g_mutex);
    m_id = g_nextId++;
    g_entries[m_id] = Entry{paths, what};
}

ProtectedFiles::Guard::~Guard()
{
    if (m_id == 0)
        return;
    QMutexLocker lock(&g_mutex);
    g_entries.erase(m_id);
}

ProtectedFiles::Guard::Guard(Guard &&other) noexcept : m_id(other.m_id)
{
    // An id of 0 marks a moved-from guard, so its destructor leaves the registry alone.
    other.m_id = 0;
}

ProtectedFiles::Guard &ProtectedFiles::Guard::operator=(Guard &&other) noexcept
{
    if (this != &other) {
        // Moving the current registration into a local guard unregisters it when that guard goes
        // out of scope, before this one takes over the other's id.
        Guard gone(std::move(*this));
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

QStringList ProtectedFiles::databaseFiles(const QString &file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    return {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
            QFileInfo(path).dir().filePath(previousCopyName())};
}

bool ProtectedFiles::sameFile(const QString &a, const QString &b)
{
    return same(identityOf(a), identityOf(b));
}

QString ProtectedFiles::conflict(const QString &target)
{
    const Identity wanted = identityOf(target);
    // A target whose path cannot be stat'ed, file or folder, is never refused.
    if (!wanted.valid)
        return {};
    QMutexLocker lock(&g_mutex);
    for (const auto &[id, entry] : g_entries) {
        for (const QString &path : entry.paths) {
            if (same(wanted, identityOf(path)))
                return QStringLiteral("O arquivo %1 não pode ser gravado: é %2. Escolha outro nome ou outra pasta.")
                    .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()), entry.what);
        }
    }
    return {};
}

} // namespace armavelo
