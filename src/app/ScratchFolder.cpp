/*
 * Gives each run a hidden folder beside its target and sweeps away the leftover folders of earlier
 * runs. The constructor sweeps first. It then makes a uniquely named folder with mkdtemp and takes
 * a non-blocking exclusive flock on it. The descriptor stays open in m_lock for the object's life,
 * which is what makes a later sweep skip this folder. The destructor removes the folder and only
 * then closes the descriptor, so the lock lasts until the folder is gone.
 */
#include "ScratchFolder.h"

#include "SystemError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace armavelo {

const QString ScratchFolder::prefix = QStringLiteral(".armavelo-temp-");

namespace {

// A descriptor of the folder itself (never of a link to one), or -1.
int openFolder(const QString &path)
{
    // O_NOFOLLOW makes a symbolic link at `path` fail to open, so the sweep never locks or removes
    // anything through a link; O_CLOEXEC keeps the descriptor out of child processes.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

int ScratchFolder::removeStale(const QString &parent)
{
    int removed = 0;
    const QDir dir(parent);
    const QStringList entries =
        dir.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &entry : entries) {
        const QString path = dir.filePath(entry);
        const int fd = openFolder(path);
        if (fd < 0)
            continue;
        // Taken at once only when no run holds it; any other answer (held, no locks here) keeps it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QDir(path).removeRecursively())
            ++removed;
        ::close(fd);
    }
    return removed;
}

ScratchFolder::ScratchFolder(const QString &parent)
{
    removeStale(parent);
    const QByteArray base = QFile::encodeName(QDir(parent).absoluteFilePath(prefix));
    // Up to ten names are tried; a folder lost to a concurrent sweep is abandoned and a fresh name
    // is drawn.
    for (int attempt = 0; attempt < 10 && m_path.isEmpty(); ++attempt) {
        QByteArray name = base + "XXXXXX";
        // A failed mkdtemp stops at once with errno's reason, since another name would fail the
        // same way.
        if (!::mkdtemp(name.data())) {
            m_error = QStringLiteral("Não foi possível criar uma pasta temporária em %1: %2.")
                          .arg(QDir::toNativeSeparators(parent), SystemError::reason(errno));
            return;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int locked = fd < 0 ? -1 : ::flock(fd, LOCK_EX | LOCK_NB);
        // Another run sweeping the folder may have taken it between its creation and the lock.
        const bool sweptAway = fd < 0 || (locked != 0 && errno == EWOULDBLOCK);
        struct stat info
        {
        };
        // st_nlink of zero means a sweep removed the folder before the lock was taken, so holding
        // the lock would guard nothing.
        if (sweptAway || ::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        m_lock = fd;
        m_path = QFile::decodeName(name);
    }
    if (m_path.isEmpty())
        m_error =
            QStringLiteral("Não foi possível criar uma pasta temporária em %1.").arg(QDir::toNativeSeparators(parent));
}

ScratchFolder::~ScratchFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
    // Closed after the removal so that no sweep can take the lock and race the destructor.
    if (m_lock >= 0)
        ::close(m_lock);
}

QString ScratchFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

} // namespace armavelo
