/*
 * Writes a file through a uniquely named temporary file in a scratch folder and then renames it
 * over the target, so the old file stays whole until the new one is on the disk. Call open(),
 * write through device(), then commit(); the destructor removes the temporary file unless a commit
 * succeeded. Device buffers writes and keeps the first system error, while ReplacementFile keeps
 * its own first error for errorString(). Protected files are refused both at open and at commit
 * unless m_allowProtected is set.
 */
#include "ReplacementFile.h"

#include "ProtectedFiles.h"
#include "ScratchFolder.h"
#include "SystemError.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace armavelo {

namespace {

QAtomicInt g_fileCounter;

// Every byte of `data`, retrying short writes and interruptions; false with errno set.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that makes no progress and sets no error would loop forever, so it ends the
            // loop as EIO.
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void syncFolder(const QString &folder)
{
    // Syncing the folder makes the rename in it durable; failures are ignored, as the rename has
    // already taken place.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// The temporary file as a buffered, write-only device that keeps the first system error, which a
// QFile reports only as text (and which QPdfWriter or QDataStream would not look at anyway).
class ReplacementFile::Device : public QIODevice
{
public:
    // Opened Unbuffered so that QIODevice hands each write straight to writeData, where this class
    // does its own buffering.
    explicit Device(int fd) : m_fd(fd) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~Device() override { closeFile(); }

    bool isSequential() const override { return true; }
    int errorNumber() const { return m_errno; }

    // Writes out the buffer and forces the file to the disk; false on the first failure.
    bool sync()
    {
        if (!flushBuffer())
            return false;
        if (::fsync(m_fd) != 0)
            return keep(errno);
        return m_errno == 0;
    }
    bool setModified(const QDateTime &modified)
    {
        const qint64 ms = modified.toMSecsSinceEpoch();
        // UTIME_OMIT leaves the access time as it is; only the modification time is set, e.g. 1500
        // ms gives 1 s and 500000000 ns.
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000L}};
        return ::futimens(m_fd, times) == 0 || keep(errno);
    }
    bool closeFile()
    {
        if (m_fd < 0)
            return m_errno == 0;
        flushBuffer();
        // close() reports late write errors of some file systems (network shares, quotas).
        if (::close(m_fd) != 0)
            keep(errno);
        m_fd = -1;
        QIODevice::close();
        return m_errno == 0;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_errno != 0 || m_fd < 0)
            return -1;
        // A write that would overflow the buffer flushes it first; one of at least 64 KiB then
        // goes straight to the file and smaller ones are appended, e.g. 60 KiB buffered plus 10
        // KiB flushes the 60 and buffers the 10.
        if (m_buffer.size() + size > bufferSize && !flushBuffer())
            return -1;
        if (size >= bufferSize)
            return writeAll(m_fd, data, size) ? size : (keep(errno), -1);
        m_buffer.append(data, size);
        return size;
    }

private:
    static constexpr qint64 bufferSize = 64 * 1024;

    bool keep(int errorNumber)
    {
        // Only the first error is kept, so later failures caused by it do not hide the cause.
        if (m_errno == 0)
            m_errno = errorNumber;
        return false;
    }
    bool flushBuffer()
    {
        if (m_errno != 0)
            return false;
        if (m_buffer.isEmpty())
            return true;
        const bool ok = writeAll(m_fd, m_buffer.constData(), m_buffer.size());
        // The buffer is dropped even on failure, since every later write is refused once m_errno
        // is set.
        m_buffer.clear();
        return ok || keep(errno);
    }

    int m_fd;
    int m_errno = 0;
    QByteArray m_buffer;
};

ReplacementFile::ReplacementFile(const QString &target, ScratchFolder *scratch)
    : m_target(QFileInfo(target).absoluteFilePath()), m_scratch(scratch)
{
}

ReplacementFile::~ReplacementFile()
{
    // The device goes first so its file descriptor is closed before the temporary file is removed.
    m_device.reset();
    if (!m_committed && !m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

bool ReplacementFile::fail(int errorNumber)
{
    if (!m_failed) {
        m_failed = true;
        m_errno = errorNumber;
    }
    return false;
}

bool ReplacementFile::refuseProtected(const QString &destination)
{
    if (m_allowProtected)
        return false;
    m_refusal = ProtectedFiles::conflict(destination);
    if (m_refusal.isEmpty())
        return false;
    fail(EPERM);
    return true;
}

bool ReplacementFile::open()
{
    // A protected target is refused before any scratch folder or temporary file is created.
    if (refuseProtected(m_target))
        return false;
    if (!m_scratch) {
        m_ownScratch = std::make_unique<ScratchFolder>(QFileInfo(m_target).absolutePath());
        if (!m_ownScratch->isValid()) {
            m_scratchError = m_ownScratch->errorString();
            return fail(EIO);
        }
        m_scratch = m_ownScratch.get();
    }
    // The process-wide counter prefix keeps apart the temporary names of several replacements of
    // one target, and O_EXCL makes a clash fail instead of overwriting.
    m_tempPath = m_scratch->filePath(QString::number(g_fileCounter.fetchAndAddRelaxed(1)) + QLatin1Char('-') +
                                     QFileInfo(m_target).fileName());
    // Permissions as for any new file (the umask applies); commit() takes those of a replaced file.
    const int fd = ::open(QFile::encodeName(m_tempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        // Clearing the path keeps the destructor from removing a file this object did not create.
        m_tempPath.clear();
        return fail(error);
    }
    m_device = std::make_unique<Device>(fd);
    return true;
}

QIODevice &ReplacementFile::device()
{
    if (!m_device)
        m_device = std::make_unique<Device>(-1); // not opened: every write fails
    return *m_device;
}

bool ReplacementFile::finish(const QDateTime &modified)
{
    // Without a successful open there is nothing to finish; the first recorded error, or EIO, is
    // reported.
    if (m_failed || m_tempPath.isEmpty())
        return fail(m_errno != 0 ? m_errno : EIO);
    if (m_device && m_device->isOpen()) {
        const bool ok =
            m_device->sync() && (!modified.isValid() || m_device->setModified(modified)) && m_device->closeFile();
        if (!ok)
            return fail(m_device->errorNumber() != 0 ? m_device->errorNumber() : EIO);
        return true;
    }
    // Written by someone else under temporaryPath(): make sure it is on the disk as well.
    const int fd = ::open(QFile::encodeName(m_tempPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    bool ok = ::fsync(fd) == 0;
    if (ok && modified.isValid()) {
        const qint64 ms = modified.toMSecsSinceEpoch();
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000L}};
        ok = ::futimens(fd, times) == 0;
    }
    const int error = errno;
    ::close(fd);
    return ok || fail(error);
}

bool ReplacementFile::commit(const QString &finalName, const QDateTime &modified)
{
    const QString destination = finalName.isEmpty() ? m_target : QFileInfo(finalName).absoluteFilePath();
    // The final name may differ from the target given at construction, so it is checked again
    // here.
    if (refuseProtected(destination) || !finish(modified))
        return false;
    struct stat existing
    {
    };
    // A replaced file's permission bits, setuid, setgid and sticky included, are carried over; a
    // new destination keeps the temporary file's own.
    if (::stat(QFile::encodeName(destination).constData(), &existing) == 0 &&
        ::chmod(QFile::encodeName(m_tempPath).constData(), existing.st_mode & 07777) != 0)
        return fail(errno);
    // rename(2) replaces the target in one step; the old file stays whole until then.
    if (std::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(destination).constData()) != 0)
        return fail(errno);
    m_committed = true;
    syncFolder(QFileInfo(destination).absolutePath());
    return true;
}

QString ReplacementFile::errorString() const
{
    // A device error can show before finish or commit has recorded a failure, so a failed write is
    // reported while writing is still going on.
    if (!m_failed && m_device && m_device->errorNumber() != 0)
        return QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
            .arg(QDir::toNativeSeparators(m_target), SystemError::reason(m_device->errorNumber()));
    if (!m_failed)
        return {};
    if (!m_refusal.isEmpty())
        return m_refusal;
    if (!m_scratchError.isEmpty())
        return QStringLiteral("Não foi possível gravar o arquivo %1. %2")
            .arg(QDir::toNativeSeparators(m_target), m_scratchError);
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
        .arg(QDir::toNativeSeparators(m_target), SystemError::reason(m_errno));
}

} // namespace armavelo
