#include "DatabaseBackup.h"

#include "BackupFileException.h"
#include "ReplacementFile.h"
#include "RestorePath.h"
#include "SqliteCopy.h"
#include "TBackupFile.h"
#include "VolumeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace armavelo {

const QString DatabaseBackup::containerName = QStringLiteral("Armavelo.bkp");
const QString DatabaseBackup::databaseName = QStringLiteral("Dados.mdb");

namespace {

// The file `name` in `folder`, spelled as it exists there whatever its case.
QString fileIn(const QString &folder, const QString &name)
{
    return RestorePath::matchExistingCase(QDir(folder).absolutePath(), {name});
}

} // namespace

bool DatabaseBackup::fail(const QString &text)
{
    m_error = text;
    return false;
}

bool DatabaseBackup::backup(const QString &databaseFolder, const QString &destinationFolder)
{
    m_error.clear();
    m_databasePath = fileIn(databaseFolder, databaseName);
    m_containerPath = QDir(destinationFolder).absoluteFilePath(containerName);
    const QFileInfo database(m_databasePath);
    if (!database.isFile())
        return fail(QStringLiteral("Banco de dados não encontrado: %1").arg(m_databasePath));
    if (!QDir().mkpath(destinationFolder))
        return fail(QStringLiteral("Não foi possível criar a pasta %1").arg(destinationFolder));

    QTemporaryDir snapshotFolder(QDir::tempPath() + QStringLiteral("/armavelo-copia-XXXXXX"));
    if (!snapshotFolder.isValid())
        return fail(QStringLiteral("Não foi possível criar a pasta temporária para a cópia do banco"));
    // Stored as the database file of the container, in lower case like every stored name.
    const QString snapshot = snapshotFolder.filePath(databaseName.toLower());
    QString sqlError;
    if (!SqliteCopy::copy(m_databasePath, snapshot, &sqlError))
        return fail(QStringLiteral("Não foi possível copiar o banco de dados: %1").arg(sqlError));
    QFile stamp(snapshot);
    if (stamp.open(QIODevice::ReadWrite)) // the container keeps the database's own date
        stamp.setFileTime(database.lastModified(), QFileDevice::FileModificationTime);
    stamp.close();

    ReplacementFile container(m_containerPath);
    if (!container.open())
        return fail(QStringLiteral("Impossível gravar no arquivo %1").arg(m_containerPath));
    TBackupFile packer;
    packer.setCompressionLevel(clMax);
    packer.setOutputStream(&container.device());
    QString packError;
    packer.setOnError([&](TBackupFile &, int, const QString &text) { packError = text; });
    if (m_onProgress)
        packer.setOnProgress(
            [this](TBackupFile &, const QString &name, int percent, bool &) { m_onProgress(name, percent); });
    if (!packer.backup({snapshot}, TBackupFile::streamName))
        return fail(QStringLiteral("%1: %2").arg(packError, m_containerPath));
    if (!container.commit(m_containerPath))
        return fail(QStringLiteral("Impossível gravar no arquivo %1").arg(m_containerPath));
    return true;
}

bool DatabaseBackup::restore(const QString &sourceFolder, const QString &databaseFolder)
{
    m_error.clear();
    m_containerPath = fileIn(sourceFolder, containerName);
    m_databasePath = fileIn(databaseFolder, databaseName);
    if (!QFileInfo(m_containerPath).isFile())
        return fail(QStringLiteral("Arquivo não encontrado: %1").arg(m_containerPath));
    if (!QDir().mkpath(databaseFolder))
        return fail(QStringLiteral("Não foi possível criar a pasta %1").arg(databaseFolder));

    // Unpacked beside the database, so the fallback replacement is a rename on one file system.
    QTemporaryDir unpackFolder(QDir(databaseFolder).absoluteFilePath(QStringLiteral(".armavelo-restauracao-XXXXXX")));
    if (!unpackFolder.isValid())
        return fail(QStringLiteral("Não foi possível criar a pasta temporária em %1").arg(databaseFolder));
    TBackupFile unpacker;
    unpacker.setRestoreMode(rmAll);
    QString unpackError;
    unpacker.setOnError([&](TBackupFile &, int, const QString &text) { unpackError = text; });
    unpacker.setOnNeedDisk([&](TBackupFile &, quint16 disk, bool &continueRun) {
        const QString volume = volumeFileName(m_containerPath, disk);
        if (!QFileInfo(volume).isFile()) {
            unpackError = QStringLiteral("Volume %1 do backup não encontrado: %2").arg(disk).arg(volume);
            continueRun = false;
        }
    });
    if (m_onProgress)
        unpacker.setOnProgress(
            [this](TBackupFile &, const QString &name, int percent, bool &) { m_onProgress(name, percent); });
    try {
        if (!unpacker.restaurar(m_containerPath, unpackFolder.path()))
            return fail(unpackError.isEmpty() ? QStringLiteral("Restauração interrompida") : unpackError);
    } catch (const BackupFileException &e) {
        return fail(QStringLiteral("%1: %2").arg(e.text(), m_containerPath));
    }

    const QString restored = fileIn(unpackFolder.path(), databaseName);
    if (!QFileInfo(restored).isFile())
        return fail(QStringLiteral("O backup %1 não contém o banco de dados %2").arg(m_containerPath, databaseName));
    QString sqlError;
    if (!SqliteCopy::passesQuickCheck(restored, &sqlError))
        return fail(QStringLiteral("O banco de dados do backup está danificado: %1").arg(sqlError));
    if (QFileInfo(m_databasePath).isFile() && SqliteCopy::isDatabase(m_databasePath, nullptr)) {
        if (!SqliteCopy::copy(restored, m_databasePath, &sqlError))
            return fail(QStringLiteral("Não foi possível restaurar o banco de dados: %1").arg(sqlError));
        return true;
    }
    return replaceDatabase(restored);
}

bool DatabaseBackup::replaceDatabase(const QString &restored)
{
    if (std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(m_databasePath).constData()) != 0)
        return fail(QStringLiteral("Não foi possível substituir %1").arg(m_databasePath));
    return true;
}

} // namespace armavelo
