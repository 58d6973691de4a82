/*
 * Opens a release ZIP held in memory with libzip, refuses it whole if any entry could land outside
 * the unpack folder or is not a plain file or folder, and then writes its files out. open() must
 * succeed before extractTo(): it fills three parallel lists (file names, their archive indexes and
 * their permission bits) that extractTo() walks by the same position n. The archive reads straight
 * from m_data, so the package object must stay alive while the archive is used; the destructor
 * discards the archive without writing anything back.
 */
#include "UpdatePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>
#include <zip.h>

namespace armavelo {

namespace {

// Turns a libzip error record into text in the local 8-bit encoding, for use inside the Portuguese
// messages.
QString libzipError(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// Maps Unix mode bits to Qt permissions; each owner bit sets both the Owner and the User flag, and
// no write bit for group or others is carried over. For 0755 the result is read, write and execute
// for the owner, and read and execute for group and others.
QFileDevice::Permissions permissionsOf(quint32 mode)
{
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IXUSR)
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IXGRP)
        p |= QFileDevice::ExeGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IXOTH)
        p |= QFileDevice::ExeOther;
    return p;
}

} // namespace

UpdatePackage::UpdatePackage(QByteArray data) : m_data(std::move(data)) {}

UpdatePackage::~UpdatePackage()
{
    if (m_archive)
        zip_discard(m_archive);
}

// Refuses empty names, absolute ones, backslashes, an embedded NUL and drive prefixes such as
// "C:x". Then each part between slashes must be non-empty and not "." or "..". A single trailing
// slash marks a folder and is dropped first, so "ajuda/" passes, while "ajuda//" leaves an empty
// part and "a/../b" is refused.
bool UpdatePackage::isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    QString path = name;
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool UpdatePackage::open(QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    zip_error_t zerror;
    zip_error_init(&zerror);
    // The buffer stays owned by m_data, which outlives the archive.
    zip_source_t *source = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &zerror);
    // A null source leaves m_archive null, so both failures take the branch below; ZIP_CHECKCONS
    // asks libzip for its stricter consistency checks on the archive.
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerror);
    if (!m_archive) {
        const QString text = libzipError(&zerror);
        if (source)
            zip_source_free(source);
        zip_error_fini(&zerror);
        return fail(QStringLiteral("O pacote de atualização não é um arquivo ZIP válido (%1).").arg(text));
    }
    zip_error_fini(&zerror);

    // seen holds each file name, so a second entry with the same name refuses the package instead
    // of overwriting the first one on unpack.
    QSet<QString> seen;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // A name libzip cannot return becomes an empty string, which isSafeName refuses.
        const char *raw = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        const QString invalid = QStringLiteral("O pacote de atualização contém um item inválido (%1).").arg(name);
        if (!isSafeName(name))
            return fail(invalid);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_archive, zip_uint64_t(i), 0, &system, &attributes) < 0)
            return fail(invalid);
        // Unix archives keep the mode in the top 16 bits of the external attributes: 0x81ED0000
        // gives 0100755, a regular file with 0755. Entries from other systems give 0, which skips
        // the type test here and unpacks with 0644 later.
        const quint32 mode = system == ZIP_OPSYS_UNIX ? (attributes >> 16) : 0;
        const bool directory = name.endsWith(QLatin1Char('/'));
        // Only plain files and folders: a link could point anywhere once unpacked.
        if (mode != 0 && !(directory ? S_ISDIR(mode) : S_ISREG(mode)))
            return fail(invalid);
        zip_stat_t stat;
        if (zip_stat_index(m_archive, zip_uint64_t(i), 0, &stat) < 0)
            return fail(invalid);
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return fail(invalid);
        // Folder entries are only checked, not recorded; extractTo creates folders from the file
        // paths.
        if (directory)
            continue;
        const QString path = name;
        if (seen.contains(path))
            return fail(invalid);
        seen.insert(path);
        m_files << path;
        m_fileIndexes << i;
        // Only the permission bits are kept; the type bits and any setuid, setgid or sticky bit
        // are dropped.
        m_modes << (mode & 0777);
    }
    if (m_files.isEmpty())
        return fail(QStringLiteral("O pacote de atualização está vazio."));
    // A file may not also be a folder of another entry ("ajuda" and "ajuda/index.html").
    for (const QString &file : std::as_const(m_files)) {
        // Each slash marks a parent folder: for "a/b/c" the prefixes "a" and "a/b" are looked up
        // among the files, and a hit would make one path both a file and a folder.
        for (qsizetype slash = file.indexOf(QLatin1Char('/')); slash >= 0;
             slash = file.indexOf(QLatin1Char('/'), slash + 1)) {
            if (seen.contains(file.left(slash)))
                return fail(QStringLiteral("O pacote de atualização contém um item inválido (%1).").arg(file));
        }
    }
    return true;
}

bool UpdatePackage::extractTo(const QString &folder, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QDir root(folder);
    for (qsizetype n = 0; n < m_files.size(); ++n) {
        const QString &name = m_files.at(n);
        const QString target = root.filePath(name);
        // mkpath also creates any missing parent folders, and it succeeds when the folder already
        // exists.
        if (!QDir().mkpath(QFileInfo(target).path()))
            return fail(QStringLiteral("Não foi possível criar a pasta de %1.").arg(name));
        zip_file_t *entry = zip_fopen_index(m_archive, zip_uint64_t(m_fileIndexes.at(n)), 0);
        if (!entry)
            return fail(QStringLiteral("Não foi possível ler %1 do pacote (%2).")
                            .arg(name, QString::fromLocal8Bit(zip_strerror(m_archive))));
        QFile out(target);
        // NewOnly: never write through something that is already there.
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        QString reason = ok ? QString() : out.errorString();
        // The 64 KiB buffer is reused for every read, so a large entry never has to sit
        // uncompressed in memory.
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        while (ok) {
            const zip_int64_t read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0) {
                // A damaged entry (its CRC does not match) ends here.
                reason = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(entry)));
                ok = false;
            } else if (read == 0) {
                break;
            } else if (out.write(buffer.constData(), read) != read) {
                reason = out.errorString();
                ok = false;
            }
        }
        // The entry is closed on every path before the result is checked, so a failure leaves no
        // libzip handle open.
        zip_fclose(entry);
        // flush must succeed too, so data that fails only when the buffered part reaches the disk
        // still counts as a failure.
        if (ok && !out.flush())
            ok = false;
        out.close();
        if (!ok)
            return fail(QStringLiteral("Não foi possível extrair %1 do pacote (%2).").arg(name, reason));
        const quint32 mode = m_modes.at(n);
        // Permissions are set after the file is closed; an entry without a Unix mode gets 0644,
        // which is read and write for the owner and read for the rest.
        if (!out.setPermissions(mode ? permissionsOf(mode) : permissionsOf(0644)))
            return fail(QStringLiteral("Não foi possível ajustar as permissões de %1.").arg(name));
    }
    return true;
}

} // namespace armavelo
