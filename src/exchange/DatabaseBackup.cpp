#include "DatabaseBackup.h"

#include "DatabaseReplacement.h"
#include "DatabaseSnapshot.h"
#include "DosDateTime.h"
#include "RestorePath.h"
#include "TBackupFile.h"
#include "VolumeFileName.h"
#include "app/AuditTrail.h"
#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/ReplacementFile.h"
#include "app/ScratchFolder.h"
#include "app/UpgradeLadder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace armavelo {

const QString DatabaseBackup::containerName = QStringLiteral("Armavelo.bkp");
const QString DatabaseBackup::databaseName = QStringLiteral("Dados.mdb");

namespace {

// The restored database records that it was restored, and from which container. The restore has
// committed by then: a database that cannot take the row (it refuses the missing steps of its
// layout) keeps what was restored.
void recordRestore(const DatabaseLocation &target, const QString &container)
{
    Database db;
    if (!db.open(target))
        return;
    try {
        if (!UpgradeLadder::runMissingSteps(db).ok)
            return;
        AuditEntry e;
        e.operacao = AuditOperation::Restauracao;
        e.objeto = QStringLiteral("Banco de dados");
        e.chave = target.describe();
        e.depois = QDir::toNativeSeparators(container);
        AuditTrail(db).registra(e);
    } catch (const DatabaseError &) {
    }
}

// The file `name` in `folder`, spelled as it exists there whatever its case.
QString fileIn(const QString &folder, const QString &name)
{
    return RestorePath::matchExistingCase(QDir(folder).absolutePath(), {name});
}

// The scratch folder of a run: in `preferred` (beside the database, or the container of a server's
// restore), or in the system's temporary folder when that is the only place it can be made.
std::unique_ptr<ScratchFolder> scratchFor(const QString &preferred, QString *error)
{
    auto scratch = std::make_unique<ScratchFolder>(preferred);
    if (scratch->isValid())
        return scratch;
    auto temporary = std::make_unique<ScratchFolder>(QDir::tempPath());
    if (temporary->isValid())
        return temporary;
    if (error)
        *error = scratch->errorString();
    return nullptr;
}

// How much room the copy of the database takes, for a failure to say.
QString spaceNeeded(qint64 bytes, const QString &folder)
{
    if (bytes <= 0)
        return {};
    return QStringLiteral("\rSão necessários cerca de %1 MB livres em %2 para a cópia do banco de dados.")
        .arg((bytes + (1 << 20) - 1) >> 20)
        .arg(QDir::toNativeSeparators(folder));
}

// TBackupFile's error text, followed by its particulars when it has some; an unreadable header
// names the container.
QString describe(const TBackupFile &file, const QString &container)
{
    if (file.lastError() == TBackupFile::HeaderError)
        return QStringLiteral("%1: %2").arg(file.lastErrorText(), container);
    const QString detail = file.lastErrorDetail();
    return detail.isEmpty() ? file.lastErrorText() : file.lastErrorText() + QStringLiteral("\r") + detail;
}

} // namespace

bool DatabaseBackup::fail(const QString &text)
{
    m_error = text;
    return false;
}

// The program's name for the file, taken by a lone file of another spelling.
bool DatabaseBackup::locateDatabase(const QString &databaseFolder)
{
    m_databasePath = QDir(databaseFolder).absoluteFilePath(databaseName);
    QString error;
    return DatabaseCreator::adoptLegacyName(databaseFolder, &m_notice, &error) || fail(error);
}

DatabaseBackup::Stored DatabaseBackup::stored(const QString &sourceFolder)
{
    Stored found;
    const QString container = fileIn(sourceFolder, containerName);
    if (!QFileInfo(container).isFile())
        return found;
    found.container = container;
    TBackupFile reader;
    // Only what the first volume holds: asking for a disk belongs to the restore itself.
    reader.setOnNeedDisk([](TBackupFile &, quint16, bool &continueRun) { continueRun = false; });
    BackupContents contents;
    if (!reader.listar(container, contents) && reader.lastError() == TBackupFile::HeaderError)
        return found;
    for (const BackupEntry &entry : std::as_const(contents.entries)) {
        if (QFileInfo(entry.name).fileName().compare(databaseName, Qt::CaseInsensitive) == 0)
            found.date = DosDateTime::unpack(entry.date);
    }
    return found;
}

bool DatabaseBackup::backup(const DatabaseLocation &location, const QString &destinationFolder)
{
    m_error.clear();
    m_notice.clear();
    m_containerPath = QDir(destinationFolder).absoluteFilePath(containerName);
    const bool server = location.isServer();
    if (server) {
        m_databasePath = location.describe();
    } else if (!locateDatabase(location.folderPath())) {
        return false;
    }
    const QFileInfo database(m_databasePath);
    if (!server && !database.isFile())
        return fail(QStringLiteral("Banco de dados não encontrado: %1").arg(QDir::toNativeSeparators(m_databasePath)));
    QString problem;
    // A server that does not answer leaves no folder behind.
    if (server && !DatabaseCreator::verify(location, location.describe(), &problem))
        return fail(problem);
    if (!QDir().mkpath(destinationFolder))
        return fail(
            QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(destinationFolder)));

    // The copy of the database is made beside it (a server's: beside the container), so the
    // destination needs room for the container alone.
    const std::unique_ptr<ScratchFolder> scratch =
        scratchFor(server ? destinationFolder : database.absolutePath(), &problem);
    if (!scratch)
        return fail(problem);
    // Stored as the database file of the container, in lower case like every stored name.
    const QString snapshot = scratch->filePath(databaseName.toLower());
    const DatabaseLocation source = server ? location : DatabaseLocation::folder(QFileInfo(m_databasePath).path());
    if (!DatabaseSnapshot::forLocation(source)->copyTo(snapshot, &problem))
        return fail(problem + spaceNeeded(server ? 0 : database.size(), scratch->path()));
    if (!DatabaseCreator::verify(snapshot, QDir::toNativeSeparators(m_databasePath), &problem))
        return fail(problem + QStringLiteral("\rO backup anterior foi mantido."));
    QFile stamp(snapshot);
    if (!server && stamp.open(QIODevice::ReadWrite)) // the container keeps the database's own date
        stamp.setFileTime(database.lastModified(), QFileDevice::FileModificationTime);
    stamp.close();

    ReplacementFile container(m_containerPath);
    if (!container.open())
        return fail(container.errorString());
    TBackupFile packer;
    packer.setCompressionLevel(clMax);
    packer.setOutputStream(&container.device());
    if (m_onProgress)
        packer.setOnProgress(
            [this](TBackupFile &, const QString &name, int percent, bool &) { m_onProgress(name, percent); });
    if (!packer.backup({snapshot}, TBackupFile::streamName)) {
        const QString written = container.errorString();
        return fail(written.isEmpty() ? QStringLiteral("%1: %2").arg(describe(packer, m_containerPath), m_containerPath)
                                      : written);
    }
    if (!container.commit())
        return fail(container.errorString());
    return true;
}

bool DatabaseBackup::restore(const QString &sourceFolder, const DatabaseLocation &location)
{
    m_previousPath.clear();
    m_error.clear();
    m_notice.clear();
    m_containerPath = fileIn(sourceFolder, containerName);
    if (!QFileInfo(m_containerPath).isFile())
        return fail(QStringLiteral("Arquivo não encontrado: %1").arg(QDir::toNativeSeparators(m_containerPath)));
    const bool server = location.isServer();
    // Unpacked beside the database, or beside the container for a server (the system's temporary
    // folder when the container's cannot be written), where the next run finds it if this one is
    // killed.
    const QString unpackFolder = server ? QFileInfo(m_containerPath).path() : location.folderPath();
    if (server) {
        m_databasePath = location.describe();
    } else {
        if (!QDir().mkpath(unpackFolder))
            return fail(
                QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(unpackFolder)));
        if (!locateDatabase(unpackFolder))
            return false;
    }

    QString problem;
    const std::unique_ptr<ScratchFolder> scratchFolder =
        server ? scratchFor(unpackFolder, &problem) : std::make_unique<ScratchFolder>(unpackFolder);
    if (!scratchFolder || !scratchFolder->isValid())
        return fail(scratchFolder ? scratchFolder->errorString() : problem);
    const ScratchFolder &scratch = *scratchFolder;
    TBackupFile unpacker;
    unpacker.setRestoreMode(rmAll);
    QString unpackError;
    unpacker.setOnNeedDisk([&](TBackupFile &, quint16 disk, bool &continueRun) {
        const QString volume = volumeFileName(m_containerPath, disk);
        if (m_onNeedDisk) {
            continueRun = m_onNeedDisk(disk, volume);
        } else if (!QFileInfo(volume).isFile()) {
            unpackError = QStringLiteral("Volume %1 do backup não encontrado: %2").arg(disk).arg(volume);
            continueRun = false;
        }
    });
    if (m_onProgress)
        unpacker.setOnProgress(
            [this](TBackupFile &, const QString &name, int percent, bool &) { m_onProgress(name, percent); });
    if (!unpacker.restaurar(m_containerPath, scratch.path())) {
        if (unpacker.lastError() != TBackupFile::NoError)
            return fail(describe(unpacker, m_containerPath));
        return fail(unpackError.isEmpty() ? QStringLiteral("Restauração interrompida") : unpackError);
    }

    const QString restored = fileIn(scratch.path(), databaseName);
    if (!QFileInfo(restored).isFile())
        return fail(DatabaseReplacement::invalidBackupText + QStringLiteral("\r") +
                    QStringLiteral("O backup %1 não contém o banco de dados %2").arg(m_containerPath, databaseName));
    // A server's earlier data is kept beside the container, a file's beside the file.
    const DatabaseLocation target = server ? location : DatabaseLocation::folder(QFileInfo(m_databasePath).path());
    DatabaseReplacement replacement;
    const QString previousFolder = server ? QFileInfo(scratch.path()).path() : target.folderPath();
    const bool replaced = replacement.replace(restored, target, previousFolder);
    m_previousPath = replacement.previousPath();
    if (!replaced)
        return fail(replacement.errorString());
    recordRestore(target, m_containerPath);
    if (server)
        return true;
    // The restored database takes the date the container keeps, as a restored file would.
    QFile live(m_databasePath);
    if (live.open(QIODevice::ReadWrite))
        live.setFileTime(QFileInfo(restored).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

} // namespace armavelo
