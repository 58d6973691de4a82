// Feeds arbitrary bytes to the container reader: listing, and restoring with full paths into a
// scratch folder. Damaged input must end in an error code, never in a crash, an overrun or a
// file outside the folder.

#include "exchange/TBackupFile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace armavelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir scratch;
    const QString target = scratch.path() + QStringLiteral("/destino");

    QBuffer buffer;
    buffer.setData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    buffer.open(QIODevice::ReadOnly);
    TBackupFile file;
    file.setInputStream(&buffer);
    file.setOnNeedDisk([](TBackupFile &, quint16, bool &continueRun) { continueRun = false; });
    BackupContents contents;
    file.listar(TBackupFile::streamName, contents);

    buffer.seek(0);
    file.setRestoreFullPath(true);
    file.restaurar(TBackupFile::streamName, target);
    // Everything restored stays below the target folder.
    if (QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() > 1)
        std::abort();
    QDir(target).removeRecursively();
    return 0;
}
