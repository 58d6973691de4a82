/*
 * Packs a list of entries into a ZIP archive in memory: libzip writes a file in a temporary
 * folder, which is then read back. Names are stored as UTF-8, and a nonzero mode becomes Unix
 * external attributes.
 */
#include "TestZip.h"

#include <QFile>
#include <QTemporaryDir>

#include <list>

#include <zip.h>

namespace armavelo::test {

QByteArray TestZip::build(const QList<Entry> &entries)
{
    // The temporary folder and the archive in it are removed when dir goes out of scope, after the
    // bytes have been read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.zip"));
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("zip_open failed: %d", error);
    // libzip reads the buffers only in zip_close.
    std::list<QByteArray> buffers;
    for (const Entry &entry : entries) {
        const QByteArray &data = buffers.emplace_back(entry.data);
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            qFatal("zip_file_add failed: %s", zip_strerror(archive));
        if (entry.mode)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.mode << 16);
    }
    if (zip_close(archive) < 0)
        qFatal("zip_close failed: %s", zip_strerror(archive));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the test zip");
    return file.readAll();
}

} // namespace armavelo::test
