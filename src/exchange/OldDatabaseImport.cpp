/*
 * Imports an old program's database into a new database in a destination folder. The source, an
 * Access file or a backup containing one, is copied into a staging database in a scratch folder
 * and upgraded to the current layout. Its data is then transferred into a freshly created
 * database, built in a second scratch folder inside the destination and renamed into place only at
 * the end. Every failure stores one message through fail and returns false, while the Report
 * gathers the counts and rows that summary turns into lines.
 */
#include "OldDatabaseImport.h"

#include "AccessFile.h"
#include "StoreTransfer.h"
#include "TBackupFile.h"

#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/ScratchFolder.h"
#include "app/Transaction.h"
#include "app/UpgradeLadder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace armavelo {

namespace {

// Placed by the creator only to be replaced by the old users in the same transfer; a hash no
// password verifies against, should it ever stay.
const QString placeholderUser = QStringLiteral("importacao");
const QString placeholderHash = QStringLiteral("$argon2id$v=19$m=0,t=0,p=0$invalido$invalido");

} // namespace

// Keeps only the latest message and returns false, so failure paths read as return fail(...).
bool OldDatabaseImport::fail(const QString &message)
{
    m_error = message;
    return false;
}

// Empty when a run opened no balances and skipped no rows; otherwise each heading is followed by
// its details, indented by two spaces.
QStringList OldDatabaseImport::summary(const Report &report)
{
    QStringList lines;
    if (!report.openings.isEmpty()) {
        lines << QStringLiteral("Produtos que receberam saldo anterior (documento \"%1\"): %2")
                     .arg(OpeningBalances::documento())
                     .arg(report.openings.size());
        for (const QString &line : OpeningBalances::describe(report.openings))
            lines << QStringLiteral("  ") + line;
    }
    if (!report.notImported.isEmpty()) {
        lines
            << QStringLiteral("Linhas da tabela antiga Movimentacao não importadas: %1").arg(report.notImported.size());
        for (const LegacyMovementConversion::Skipped &row : report.notImported)
            lines << QStringLiteral("  Movimentacao_ID %1 (%2, tipo %3, produto %4): %5.")
                         .arg(row.id)
                         .arg(row.data.toString(QStringLiteral("dd/MM/yyyy")), row.tipo, row.produto.toString(),
                              row.motivo);
    }
    return lines;
}

bool OldDatabaseImport::isAccessFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The signature is the 15 bytes at offsets 4 to 18; a file shorter than that gives a shorter
    // slice and is not recognised.
    const QByteArray head = f.read(32);
    const QByteArray signature = head.mid(4, 15);
    return signature == QByteArrayLiteral("Standard Jet DB") || signature == QByteArrayLiteral("Standard ACE DB");
}

bool OldDatabaseImport::isProgramDatabase(const QString &file)
{
    QFile f(file);
    // The explicit length of 16 keeps the header's trailing NUL in the comparison.
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Restores the container into folder and returns the first file found there, at any depth, whose
// name matches the database file name ignoring case; on failure it sets the message and returns an
// empty string.
QString OldDatabaseImport::extractFromBackup(const QString &container, const QString &folder)
{
    TBackupFile backup;
    if (!backup.restaurar(container, folder)) {
        // The detail is preferred over the general text, and a line break is added only when there
        // is a problem to show.
        const QString problem = backup.lastErrorDetail().isEmpty() ? backup.lastErrorText() : backup.lastErrorDetail();
        fail(QStringLiteral("Não foi possível ler o backup %1.%2")
                 .arg(QDir::toNativeSeparators(container),
                      problem.isEmpty() ? QString() : QStringLiteral("\r") + problem));
        return {};
    }
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).fileName().compare(DatabaseCreator::databaseFileName(), Qt::CaseInsensitive) == 0)
            return file;
    }
    fail(QStringLiteral("O backup %1 não contém o arquivo dados.mdb.").arg(QDir::toNativeSeparators(container)));
    return {};
}

// The copies of a run go into a scratch folder beside the destination (its nearest existing folder),
// or the system's temporary folder when that is the only writable place; a killed run's folder is
// removed by the next run that looks there.
std::unique_ptr<ScratchFolder> OldDatabaseImport::workFolder(const QString &destino)
{
    const QFileInfo target(destino);
    // A destination that is not an existing directory uses its parent path instead.
    const QString beside = target.isDir() ? target.absoluteFilePath() : target.absolutePath();
    // A candidate that is not an existing folder, or where no ScratchFolder can be made, is
    // skipped; nullptr comes back when neither works, and start reports it.
    for (const QString &parent : {beside, QDir::tempPath()}) {
        if (!QFileInfo(parent).isDir())
            continue;
        auto folder = std::make_unique<ScratchFolder>(parent);
        if (folder->isValid())
            return folder;
    }
    return nullptr;
}

bool OldDatabaseImport::start(const QString &destino, const ScratchFolder *work)
{
    // Resets the report and message on every run, so one object can run again; a destination that
    // already holds a database is refused before any work.
    m_report = Report();
    m_error.clear();
    if (DatabaseCreator::existsIn(destino))
        return fail(QStringLiteral("Já existe um banco de dados em %1; escolha uma pasta sem banco de dados.")
                        .arg(QDir::toNativeSeparators(destino)));
    if (!work)
        return fail(QStringLiteral("Não foi possível criar uma pasta temporária."));
    return true;
}

bool OldDatabaseImport::run(const QString &source, const QString &destino)
{
    const std::unique_ptr<ScratchFolder> work = workFolder(destino);
    if (!start(destino, work.get()))
        return false;
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("O arquivo %1 não existe.").arg(QDir::toNativeSeparators(source)));
    const QString shownSource = QDir::toNativeSeparators(source);
    // Checked before the Access signature, so a file of this program gets its own message instead
    // of being taken for a backup.
    if (isProgramDatabase(source))
        return fail(QStringLiteral("O arquivo %1 já é um banco de dados deste programa, não de um programa antigo: "
                                   "não precisa ser importado. Aponte o programa para a pasta dele (ou copie-o "
                                   "para a pasta do banco de dados).")
                        .arg(shownSource));
    QString accessFile = source;
    if (!isAccessFile(source)) {
        // Anything that is not an Access file is treated as a backup container and restored into
        // the scratch folder.
        accessFile = extractFromBackup(source, work->filePath(QStringLiteral("backup")));
        if (accessFile.isEmpty())
            return false;
        // Named by what the container holds, not by the temporary copy.
        if (isProgramDatabase(accessFile))
            return fail(
                QStringLiteral("O arquivo %1 é um backup deste programa, não de um programa antigo: use "
                               "\"armavelo-cli restaurar\" (ou \"Restaura\" na janela Backup e Restauração) para "
                               "voltar a ele.")
                    .arg(shownSource));
        if (!isAccessFile(accessFile))
            return fail(QStringLiteral("O backup %1 não contém um banco de dados do Access: o arquivo %2 guardado nele "
                                       "é de outro tipo.")
                            .arg(shownSource, QFileInfo(accessFile).fileName()));
    }
    AccessFile old;
    QString error;
    // The error from AccessFile is passed on unchanged for a direct file, and prefixed with the
    // backup's name when the file came out of one.
    if (!old.open(accessFile, &error))
        return fail(accessFile == source
                        ? error
                        : QStringLiteral("O banco de dados guardado no backup %1 não pôde ser lido: %2")
                              .arg(shownSource, error));
    // The second overload makes a scratch folder of its own; this call's folder stays alive until
    // return only because it holds the extracted file.
    return run(old, destino);
}

bool OldDatabaseImport::run(const TableSource &source, const QString &destino)
{
    const std::unique_ptr<ScratchFolder> work = workFolder(destino);
    if (!start(destino, work.get()))
        return false;
    const QString shownDestino = QDir::toNativeSeparators(destino);
    QString error;
    try {
        // The staging database exists only inside this try block, in the work folder.
        Database staging;
        if (!staging.open(work->filePath(QStringLiteral("staging.db")), &error, true))
            return fail(error);
        QSqlDatabase connection = staging.connection();
        // Marked as stored the current way, so no later opening rebuilds its tables.
        if (!staging.dialect().markStorageCurrent(connection, &error))
            return fail(error);
        // All tables are copied before the layout is checked, so a file without Versao is refused
        // only after its copy.
        m_report.staged = StagingCopy::copy(source, staging, m_progress);
        if (!staging.connection().tables().contains(QStringLiteral("Versao"), Qt::CaseInsensitive))
            return fail(QStringLiteral("O arquivo não é um banco de dados do Armavelo: não tem a tabela Versao."));
        m_report.versionFound = staging.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString();
        LegacyMovementConversion::Options conversion;
        conversion.skipOrphans = m_skipOrphans;
        // The version text found decides where the ladder starts; the callback only reports
        // progress for each step.
        const int version = UpgradeLadder::versionNumber(m_report.versionFound);
        const UpgradeLadder::Result ladder = UpgradeLadder::run(
            staging, version,
            [&](const UpgradeStep &step) {
                reportProgress(m_progress, QStringLiteral("Atualizando para a versão %1").arg(step.version), 0, 0);
            },
            UpgradeLadder::steps(), &conversion);
        m_report.stepsRun = ladder.stepsRun;
        m_report.orphansFound = conversion.orphansFound;
        if (!ladder.ok)
            return fail(QStringLiteral("A atualização do banco antigo para a versão %1 falhou:\r%2")
                            .arg(ladder.failedVersion, ladder.error));
        // A file converted before this import may hold rows written into the old table afterwards.
        if (version >= UpgradeLadder::firstOwnLayout &&
            staging.connection().tables().contains(QStringLiteral("Movimentacao"), Qt::CaseInsensitive)) {
            // The conversion is committed only after it returns; if it throws, commit is not
            // reached.
            Transaction later(staging);
            LegacyMovementConversion::convertLaterRows(staging, conversion);
            later.commit();
        }
        m_report.notImported = conversion.skipped;
        // Refused while nothing has yet been written to the destination.
        if (staging.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios")).toLongLong() == 0)
            return fail(QStringLiteral("O banco antigo não tem usuários: ninguém poderia entrar no banco novo."));

        // The destination is touched only from here on: the folder is created and a scratch folder
        // made inside it, so the built file is moved within the destination.
        if (!QDir().mkpath(destino))
            return fail(QStringLiteral("Não foi possível criar a pasta %1.").arg(shownDestino));
        ScratchFolder scratch(destino);
        if (!scratch.isValid())
            return fail(scratch.errorString());
        const QString building = scratch.filePath(QStringLiteral("novo"));
        if (!DatabaseCreator::create(building, placeholderUser, placeholderHash, &error))
            return fail(error);
        const QString built = QDir(building).filePath(DatabaseCreator::databaseFileName());
        {
            Database store;
            if (!store.open(built, &error))
                return fail(error);
            const StoreTransfer::Result transfer = StoreTransfer::transfer(staging, store, m_progress);
            m_report.transferred = transfer.counts;
            m_report.openings = transfer.openings;
        }
        // Checked again right before the rename, in case a database was created in the folder
        // while the import ran.
        if (DatabaseCreator::existsIn(destino))
            return fail(QStringLiteral("Apareceu um banco de dados em %1 durante a importação.").arg(shownDestino));
        // Built in a scratch folder: the group rule follows the folder it lands in.
        DatabaseCreator::shareWithFolderGroup(destino, built);
        // QFile::rename does not overwrite an existing file, so a database appearing after the
        // check makes this fail instead of being replaced.
        if (!QFile::rename(built, QDir(destino).filePath(DatabaseCreator::databaseFileName())))
            return fail(QStringLiteral("Não foi possível gravar o banco de dados em %1.").arg(shownDestino));
    } catch (const ImportCancelled &e) {
        return fail(e.message());
    } catch (const DatabaseError &e) {
        return fail(e.message());
    }
    return true;
}

} // namespace armavelo
