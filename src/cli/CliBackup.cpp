/*
 * Provides the backup subcommands of the command-line tool. `bkp` sends its first argument to
 * creating, listing or extracting a TBackupFile container. Each of these takes its options out
 * with Console and refuses any leftover that starts with `--`. It then runs the container, with
 * progress and volume requests sent to the terminal by attachToConsole. `backup` and `restaurar`
 * share runDatabaseCommand, which passes a database location and a container folder to
 * DatabaseBackup. A failed run exits with 1, and argument mistakes go through usageError.
 */
#include "CliCommands.h"
#include "CommandSupport.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "exchange/DatabaseBackup.h"
#include "exchange/DosDateTime.h"
#include "exchange/FileListBuilder.h"
#include "exchange/TBackupFile.h"
#include "exchange/VolumeFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace armavelo::cli {

namespace {

// Printed with every bkp argument error, whichever of the three actions was meant.
const QString bkpUsage = QStringLiteral(
    "bkp criar CONTAINER ARQUIVO... [--titulo T] [--nivel rapido|nenhum|padrao|maximo] [--volume BYTES] [--lista]"
    " | bkp listar CONTAINER"
    " | bkp extrair CONTAINER PASTA [--modo todos|sem-sobrescrever|mais-novos|existentes|existentes-mais-novos]"
    " [--caminho-completo]");
const QString backupUsage = QStringLiteral("backup --destino PASTA [--banco PASTA | --servidor URI]");
const QString restoreUsage = QStringLiteral("restaurar --origem PASTA [--banco PASTA | --servidor URI]");

// The only names --nivel accepts; any other is refused before a file is read.
const QHash<QString, TCompressionLevel> levels = {{QStringLiteral("rapido"), clFastest},
                                                  {QStringLiteral("nenhum"), clNone},
                                                  {QStringLiteral("padrao"), clDefault},
                                                  {QStringLiteral("maximo"), clMax}};
const QHash<QString, TRestoreMode> restoreModes = {{QStringLiteral("todos"), rmAll},
                                                   {QStringLiteral("sem-sobrescrever"), rmNoOverwrite},
                                                   {QStringLiteral("mais-novos"), rmNewer},
                                                   {QStringLiteral("existentes"), rmExisting},
                                                   {QStringLiteral("existentes-mais-novos"), rmExistingNewer}};

// After the options are taken out, anything still looking like one was not understood.
std::optional<QString> unknownOption(const QStringList &args)
{
    // Runs after the known options were removed, so "--tituol" remains and is reported; a lone
    // "-x" passes as a file name.
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--")))
            return arg;
    }
    return std::nullopt;
}

// A container's own text (its title) shown on the terminal: control characters in it would act on
// the terminal instead of being shown.
QString printable(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Each control character becomes '?', so a title holding an escape sequence prints as
        // text.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return out;
}

void showProgress(const QString &fileName, int percent)
{
    // 100 closes the progress line instead of redrawing it. Below that, the percent is padded to
    // three columns before the bare file name, e.g. " 42% a.txt".
    if (percent >= 100)
        Console::endProgress();
    else
        Console::progress(QStringLiteral("%1% %2").arg(percent, 3).arg(QFileInfo(fileName).fileName()));
}

// The error a run of `file` ended with, on stderr with its particulars; `stopped` (if any) when it
// ended without one.
void showError(const TBackupFile &file, const QString &stopped = {})
{
    Console::endProgress();
    // No recorded error means the run was stopped, for example by a missing volume; only then is
    // `stopped` printed.
    if (file.lastError() == TBackupFile::NoError) {
        if (!stopped.isEmpty())
            Console::err(stopped);
        return;
    }
    Console::err(QStringLiteral("Erro: ") + file.lastErrorText());
    if (!file.lastErrorDetail().isEmpty())
        Console::err(file.lastErrorDetail());
}

// Wires a TBackupFile to the terminal: progress line and further volumes looked for beside the
// first one, since there is nobody to ask for a disk.
void attachToConsole(TBackupFile &file, const QString &container, bool writing)
{
    // The cancel flag is left untouched, so progress never stops a run from the terminal.
    file.setOnProgress([](TBackupFile &, const QString &name, int percent, bool &) { showProgress(name, percent); });
    // The callback is stored in `file` and outlives this call, hence the container name and
    // direction are captured by copy.
    file.setOnNeedDisk([container, writing](TBackupFile &, quint16 disk, bool &continueRun) {
        const QString volume = volumeFileName(container, disk);
        // When writing, each new volume is only named. When reading, a missing volume file ends
        // the run, which the caller then reports with its stopped message.
        if (writing) {
            Console::out(QStringLiteral("Volume %1: %2").arg(disk).arg(volume));
        } else if (!QFileInfo(volume).isFile()) {
            Console::err(QStringLiteral("Erro: volume %1 do backup não encontrado: %2").arg(disk).arg(volume));
            continueRun = false;
        }
    });
}

int createContainer(QStringList args)
{
    bool found = false;
    const QString title = Console::takeOption(args, QStringLiteral("--titulo"));
    const QString levelName = Console::takeOption(args, QStringLiteral("--nivel"), QStringLiteral("padrao"));
    // `found` tells an absent --volume from one that was given, so only a given value is parsed.
    const QString volumeText = Console::takeOption(args, QStringLiteral("--volume"), QString(), &found);
    const bool saveList = Console::takeFlag(args, QStringLiteral("--lista"));
    if (const auto unknown = unknownOption(args))
        return usageError(bkpUsage, Console::unknownOption(*unknown));
    // At least the container and one file name must remain once the options are out.
    if (args.size() < 2)
        return usageError(bkpUsage, QStringLiteral("Informe o container e ao menos um arquivo."));
    if (!levels.contains(levelName))
        return usageError(bkpUsage, QStringLiteral("Nível de compressão inválido: %1").arg(levelName));
    // Without --volume the size stays 0, which is also accepted when given explicitly.
    qint64 volumeSize = 0;
    if (found) {
        bool ok = false;
        volumeSize = volumeText.toLongLong(&ok);
        // Non-numeric or negative sizes are refused; "0" passes.
        if (!ok || volumeSize < 0)
            return usageError(bkpUsage, QStringLiteral("Tamanho de volume inválido: %1").arg(volumeText));
    }
    // The first positional argument is the container; the rest are the files to store.
    const QString container = args.takeFirst();
    // The names are expanded here only to be sure they match at least one file; backup receives
    // the unexpanded list.
    if (FileListBuilder(QFileInfo(container).absoluteFilePath(), {}).expand(args).isEmpty()) {
        Console::err(QStringLiteral("Erro: nenhum arquivo encontrado em: %1").arg(args.join(QLatin1Char(' '))));
        return 1;
    }

    TBackupFile file;
    file.setBackupTitle(title);
    file.setCompressionLevel(levels.value(levelName));
    file.setMaxSize(volumeSize);
    file.setSaveFileID(saveList);
    attachToConsole(file, container, true);
    // On failure, the recorded error is printed, or the interruption text when none was recorded.
    if (!file.backup(args, container)) {
        showError(file, QStringLiteral("Erro: backup interrompido."));
        return 1;
    }
    Console::out(QStringLiteral("Backup gravado em %1: %2 arquivo(s), %3 bytes, compressão de %4%.")
                     .arg(container)
                     .arg(file.filesTotal())
                     .arg(file.sizeTotal())
                     .arg(file.compressionRate()));
    return 0;
}

int listContainer(QStringList args)
{
    if (const auto unknown = unknownOption(args))
        return usageError(bkpUsage, Console::unknownOption(*unknown));
    if (args.size() != 1)
        return usageError(bkpUsage, QStringLiteral("Informe o container a listar."));
    const QString container = args.first();
    if (!QFileInfo(container).isFile()) {
        Console::err(QStringLiteral("Erro: arquivo não encontrado: %1").arg(container));
        return 1;
    }
    TBackupFile file;
    attachToConsole(file, container, false);
    // Listing draws no progress line; only the volume check set by attachToConsole remains.
    file.setOnProgress({});
    BackupContents contents;
    const bool ok = file.listar(container, contents);
    // Listing goes on after most errors, showing what was read and exiting with 1 at the end. The
    // two errors below leave nothing to show.
    if (!ok) {
        showError(file);
        // Nothing to list when the header or a file's data cannot be made out.
        if (file.lastError() == TBackupFile::HeaderError || file.lastError() == TBackupFile::InvalidContainer)
            return 1;
    }
    Console::out(QStringLiteral("Título: %1")
                     .arg(contents.title.isEmpty() ? QStringLiteral("(sem título)") : printable(contents.title)));
    Console::out(
        QStringLiteral("Arquivos: %1   Tamanho total: %2 bytes").arg(contents.filesTotal).arg(contents.sizeTotal));
    // A negative field width pads on the right, so the date column is left-aligned in 19
    // characters, and the sizes are right-aligned in 12.
    Console::out(QStringLiteral("%1  %2  %3  %4")
                     .arg(QStringLiteral("Data"), -19)
                     .arg(QStringLiteral("Tamanho"), 12)
                     .arg(QStringLiteral("Compactado"), 12)
                     .arg(QStringLiteral("Nome")));
    // The footer adds up the listed rows, apart from the totals read from the header above.
    qint64 size = 0;
    qint64 stored = 0;
    for (const BackupEntry &entry : std::as_const(contents.entries)) {
        // An entry whose packed date does not unpack to a valid date shows a marker text instead.
        const QDateTime date = DosDateTime::unpack(entry.date);
        Console::out(QStringLiteral("%1  %2  %3  %4")
                         .arg(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                             : QStringLiteral("(data inválida)"),
                              -19)
                         .arg(entry.size, 12)
                         .arg(entry.storedSize, 12)
                         .arg(entry.name));
        size += entry.size;
        stored += entry.storedSize;
    }
    Console::out(QStringLiteral("%1  %2  %3  %4 arquivo(s)")
                     .arg(QStringLiteral("Total"), -19)
                     .arg(size, 12)
                     .arg(stored, 12)
                     .arg(contents.entries.size()));
    return ok ? 0 : 1;
}

int extractContainer(QStringList args)
{
    const QString modeName = Console::takeOption(args, QStringLiteral("--modo"), QStringLiteral("todos"));
    const bool fullPath = Console::takeFlag(args, QStringLiteral("--caminho-completo"));
    if (const auto unknown = unknownOption(args))
        return usageError(bkpUsage, Console::unknownOption(*unknown));
    if (args.size() != 2)
        return usageError(bkpUsage, QStringLiteral("Informe o container e a pasta de destino."));
    if (!restoreModes.contains(modeName))
        return usageError(bkpUsage, QStringLiteral("Modo de restauração inválido: %1").arg(modeName));
    const QString container = args.at(0);
    const QString folder = args.at(1);
    if (!QFileInfo(container).isFile()) {
        Console::err(QStringLiteral("Erro: arquivo não encontrado: %1").arg(container));
        return 1;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        Console::err(QStringLiteral("Erro: não foi possível criar a pasta %1").arg(folder));
        return 1;
    }
    TBackupFile file;
    file.setRestoreMode(restoreModes.value(modeName));
    file.setRestoreFullPath(fullPath);
    attachToConsole(file, container, false);
    // Files are restored under the absolute form of the destination folder.
    if (!file.restaurar(container, QDir(folder).absolutePath())) {
        showError(file, QStringLiteral("Erro: restauração interrompida."));
        return 1;
    }
    Console::out(QStringLiteral("%1 arquivo(s) restaurado(s) em %2.").arg(file.filesProcessed()).arg(folder));
    return 0;
}

int runBkp(QStringList args)
{
    // A missing action gets its own message, while an unknown one is named in the error.
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    if (action == QLatin1String("criar"))
        return createContainer(args);
    if (action == QLatin1String("listar"))
        return listContainer(args);
    if (action == QLatin1String("extrair"))
        return extractContainer(args);
    return usageError(bkpUsage, action.isEmpty() ? QStringLiteral("Informe a ação: criar, listar ou extrair.")
                                                 : QStringLiteral("Ação desconhecida: %1").arg(action));
}

// Takes the database folder; the configuration file's [Dados] Banco= default is not read yet.
// `backup` and `restaurar`: the same options but for the folder of the container.
int runDatabaseCommand(QStringList args, bool restoring)
{
    const QString &usage = restoring ? restoreUsage : backupUsage;
    const QString folderOption = restoring ? QStringLiteral("--origem") : QStringLiteral("--destino");
    bool found = false;
    // `found` separates an absent --origem/--destino from an empty value; both are refused below.
    const QString folder = Console::takeOption(args, folderOption, QString(), &found);
    QString locationError;
    // Takes --banco or --servidor out of `args` before the leftover check; its problem is reported
    // only once the folder option is accepted.
    const DatabaseLocation database = takeDatabaseLocation(args, &locationError);
    if (const auto unknown = unknownOption(args))
        return usageError(usage, Console::unknownOption(*unknown));
    // A leftover positional argument is refused with the same message asking for the folder.
    if (!found || folder.isEmpty() || !args.isEmpty())
        return usageError(usage, restoring ? QStringLiteral("Informe a pasta do backup com --origem PASTA.")
                                           : QStringLiteral("Informe a pasta de destino com --destino PASTA."));
    if (!database.isValid())
        return usageError(usage, locationError);
    DatabaseBackup backup;
    backup.setOnProgress(showProgress);
    // backup writes the container into `folder`, while restore reads the container from `folder`
    // into the database.
    const bool ok = restoring ? backup.restore(folder, database) : backup.backup(database, folder);
    // The notice is printed whether or not the run succeeded, ahead of any error.
    if (!backup.notice().isEmpty())
        Console::err(QStringLiteral("Aviso: ") + backup.notice());
    if (!ok) {
        Console::err(QStringLiteral("Erro: ") + backup.errorString());
        return 1;
    }
    Console::out(restoring ? QStringLiteral("Banco de dados restaurado em %1.").arg(backup.databasePath())
                           : QStringLiteral("Backup do banco de dados gravado em %1.").arg(backup.containerPath()));
    // Only a restore that set aside the replaced database names where it went.
    if (restoring && !backup.previousPath().isEmpty())
        Console::out(QStringLiteral("O banco de dados anterior foi guardado em %1.").arg(backup.previousPath()));
    return 0;
}

} // namespace

// The three commands this file adds to the tool's table; the last two differ only in direction.
QList<CliCommand> backupCommands()
{
    return {
        {QStringLiteral("bkp"), bkpUsage,
         QStringLiteral("cria, lista ou extrai um container de backup (.bkp), com volumes opcionais"), runBkp},
        {QStringLiteral("backup"), backupUsage,
         QStringLiteral("grava Armavelo.bkp com uma cópia consistente de Dados.mdb (seguro com o programa aberto)"),
         [](const QStringList &args) { return runDatabaseCommand(args, false); }},
        {QStringLiteral("restaurar"), restoreUsage,
         QStringLiteral("restaura Dados.mdb a partir do Armavelo.bkp da pasta de origem, conferido antes; o banco "
                        "substituído fica em Dados.anterior.mdb"),
         [](const QStringList &args) { return runDatabaseCommand(args, true); }},
    };
}

} // namespace armavelo::cli
