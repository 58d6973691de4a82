/*
 * Provides three import subcommands. importar-access turns an old Access database or backup into a
 * new database folder, and importar-anterior loads the previous edition's file into the opened
 * database. importar-nfe records NF-e XML notes as entries. The first two draw progress through
 * terminalProgress and then print counts. importar-nfe keeps going past a refused note and reports
 * any refusal through its exit code.
 */
#include "CliCommands.h"
#include "CommandSupport.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "app/Database.h"
#include "exchange/AccessFile.h"
#include "exchange/NfeImport.h"
#include "exchange/NfeReader.h"
#include "exchange/OldDatabaseImport.h"
#include "exchange/PreviousEditionImport.h"
#include "shell/SettingsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace armavelo::cli {

namespace {

const QString accessUsage =
    QStringLiteral("importar-access ARQUIVO.mdb|ARQUIVO.bkp --destino PASTA [--ignorar-orfaos]");
const QString anteriorUsage = QStringLiteral("importar-anterior PASTA_ANTIGA [--banco PASTA]");
const QString importarNfeUsage =
    QStringLiteral("importar-nfe ARQUIVO.xml|PASTA... [--empresa N] [--data dd/mm/aaaa] [--criar-produtos] [--setor N] "
                   "[--sem-autorizacao] [--banco PASTA | --servidor URI]");

int fail(const QString &message, int code)
{
    Console::err(message);
    return code;
}

// Redrawn a few times a second on a terminal, not once per row.
ImportProgress terminalProgress(QElapsedTimer &shown)
{
    shown.start();
    return [&shown](const QString &stage, qint64 done, qint64 total) {
        if (shown.elapsed() >= 100 || done == total) {
            shown.restart();
            Console::progress(
                total > 0
                    ? QStringLiteral("Importando a tabela : %1 - Registro %2 de %3").arg(stage).arg(done).arg(total)
                    : stage);
        }
        return true;
    };
}

int importarAccess(const QStringList &arguments)
{
    QStringList args = arguments;
    bool hasDestino = false;
    const QString destino = Console::takeOption(args, QStringLiteral("--destino"), QString(), &hasDestino);
    const bool ignorarOrfaos = Console::takeFlag(args, QStringLiteral("--ignorar-orfaos"));
    // --destino must be non-empty and exactly one source file must remain.
    if (!hasDestino || destino.isEmpty() || args.size() != 1)
        return fail(QStringLiteral("Uso: armavelo-cli ") + accessUsage, 2);
    OldDatabaseImport import;
    import.setSkipOrphans(ignorarOrfaos);
    QElapsedTimer shown;
    import.setProgress(terminalProgress(shown));
    const bool ok = import.run(args.first(), destino);
    // Closes the progress line before any result text is printed.
    Console::endProgress();
    const OldDatabaseImport::Report &report = import.report();
    // The version found is printed even when the import failed.
    if (!report.versionFound.isEmpty())
        Console::out(QStringLiteral("Versão encontrada: %1").arg(report.versionFound));
    // The orphan hint is appended only when orphan rows were what stopped the import.
    if (!ok)
        return fail(import.errorString() +
                        (report.orphansFound
                             ? QStringLiteral("\nNada foi importado. Use --ignorar-orfaos para importar "
                                              "sem as linhas órfãs (elas serão listadas).")
                             : QString()),
                    1);
    Console::out(report.stepsRun.isEmpty()
                     ? QStringLiteral("Nenhuma atualização necessária.")
                     : QStringLiteral("Atualizações executadas: %1").arg(report.stepsRun.join(QStringLiteral(", "))));
    Console::out(QStringLiteral("Registros gravados por tabela:"));
    for (const TableCount &count : report.transferred)
        Console::out(QStringLiteral("  %1: %2").arg(count.table).arg(count.rows));
    const QStringList summary = OldDatabaseImport::summary(report);
    for (const QString &line : summary)
        Console::out(line);
    // An empty summary means no product needed an opening balance.
    if (summary.isEmpty())
        Console::out(QStringLiteral("Nenhum produto precisou de saldo anterior; todas as movimentações foram "
                                    "importadas."));
    Console::out(QStringLiteral("Banco de dados criado em %1.")
                     .arg(QDir::toNativeSeparators(QDir(destino).filePath(QStringLiteral("Dados.mdb")))));
    return 0;
}

int importarAnterior(const QStringList &arguments)
{
    QStringList args = arguments;
    // The old folder must come first; the remaining arguments select the database.
    if (args.isEmpty())
        return fail(QStringLiteral("Uso: armavelo-cli ") + anteriorUsage, 2);
    const QString folder = args.takeFirst();
    Database db;
    if (const QString error = openDatabase(db, args, anteriorUsage); !error.isEmpty())
        return fail(error, 2);
    AccessFile old;
    QString error;
    // The old file is looked for under PreviousEditionImport::fileName() inside the folder.
    if (!old.open(QDir(folder).filePath(PreviousEditionImport::fileName()), &error))
        return fail(error, 1);
    PreviousEditionImport import(db);
    QElapsedTimer shown;
    import.setProgress(terminalProgress(shown));
    PreviousEditionImport::Result result;
    // A DatabaseError closes the progress line and exits with 1, saying nothing was imported.
    try {
        result = import.run(old);
    } catch (const DatabaseError &e) {
        Console::endProgress();
        return fail(e.message() + QStringLiteral("\nNada foi importado."), 1);
    }
    Console::endProgress();
    Console::out(QStringLiteral("Importação Finalizada!"));
    Console::out(QStringLiteral("Usuários: %1; produtos: %2; clientes e fornecedores criados: %3; movimentações: %4.")
                     .arg(result.usuarios)
                     .arg(result.produtos)
                     .arg(result.pessoas)
                     .arg(result.movimentos));
    // One line per rejected row, with its row number, reason, date, product and person.
    for (const auto &r : result.rejeitados)
        Console::out(QStringLiteral("Registro %1 não importado (%2): %3, produto %4, %5")
                         .arg(r.row)
                         .arg(r.motivo, r.data.toString(QStringLiteral("dd/MM/yyyy")), r.produto, r.pessoa));
    Console::out(QStringLiteral("Registros não importados: %1; produtos que receberam saldo anterior: %2.")
                     .arg(result.rejeitados.size())
                     .arg(result.aberturas.size()));
    for (const QString &line : OpeningBalances::describe(result.aberturas))
        Console::out(QStringLiteral("  ") + line);
    return 0;
}

// One note file to import; `fromFolder` when a folder named it, where a note imported before is
// only listed.
struct NoteFile
{
    // The XML file to read.
    QString path;
    // Set for files found by listing a folder, where an already imported note is not counted as
    // refused.
    bool fromFolder = false;
};

// Exit codes: 0 every note imported (or, from a folder, imported before), 1 any note refused,
// 2 wrong arguments.
int importarNfe(const QStringList &arguments)
{
    QStringList args = arguments;
    NfeImport::Options options;
    bool hasCompany = false;
    bool hasDate = false;
    bool hasSector = false;
    const QString company = Console::takeOption(args, QStringLiteral("--empresa"), QString(), &hasCompany);
    const QString date = Console::takeOption(args, QStringLiteral("--data"), QString(), &hasDate);
    const QString sector = Console::takeOption(args, QStringLiteral("--setor"), QString(), &hasSector);
    options.criarProdutos = Console::takeFlag(args, QStringLiteral("--criar-produtos"));
    options.semAutorizacao = Console::takeFlag(args, QStringLiteral("--sem-autorizacao"));
    options.usuario = Console::systemUser();
    // `ok` starts true, so an absent --empresa passes the check below.
    bool ok = true;
    if (hasCompany)
        options.empresa = company.toInt(&ok);
    if (!ok)
        return usageError(importarNfeUsage, QStringLiteral("Empresa inválida: %1").arg(company));
    if (hasDate) {
        options.data = QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
        // options.data is only set when --data was given, so the dereference follows that test.
        if (!options.data->isValid())
            return usageError(importarNfeUsage, QStringLiteral("Data inválida: %1 (use dd/mm/aaaa).").arg(date));
    }
    if (hasSector) {
        options.setor = sector.toInt(&ok);
        if (!ok)
            return usageError(importarNfeUsage, QStringLiteral("Setor inválido: %1").arg(sector));
    }
    Database db;
    int code = 0;
    // On failure, `code` holds the exit code chosen by openDatabaseOrRefuse.
    if (!openDatabaseOrRefuse(db, args, code))
        return code;
    QList<NoteFile> files;
    for (const QString &arg : std::as_const(args)) {
        // Options left after the known ones and the database ones were taken are refused here.
        if (arg.startsWith(QLatin1String("--")))
            return usageError(importarNfeUsage, Console::unknownOption(arg));
        const QFileInfo info(arg);
        if (info.isDir()) {
            // Only files directly in the folder, with a lower- or upper-case .xml suffix, taken in
            // name order.
            const QStringList names =
                QDir(arg).entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
            for (const QString &name : names)
                files.append({QDir(arg).filePath(name), true});
        } else {
            files.append({arg, false});
        }
    }
    if (files.isEmpty())
        return usageError(importarNfeUsage, QStringLiteral("Informe os arquivos XML das notas ou a pasta deles."));
    try {
        options.precoDaNota = SettingsStore(db).le().custoPrecoDaNota;
        // The sector is checked against Setores only when --setor was given.
        if (hasSector && db.scalar(QStringLiteral("SELECT COUNT(*) FROM Setores WHERE Setor_ID = :S"),
                                   {{QStringLiteral("S"), options.setor}})
                                 .toInt() == 0)
            return refuse(QStringLiteral("Setor %1 não cadastrado.").arg(sector));
    } catch (const DatabaseError &e) {
        return refuse(QStringLiteral("Erro no banco de dados: ") + e.message());
    }
    int refused = 0;
    for (const NoteFile &file : std::as_const(files)) {
        const QString name = QFileInfo(file.path).fileName();
        const NfeReader::Result read = NfeReader::readFile(file.path);
        // An unreadable note is refused and counted, and the loop moves on to the next file.
        if (!read.note) {
            refuse(read.error);
            ++refused;
            continue;
        }
        try {
            // Each note gets a fresh NfeImport; its notices go to stderr whatever the outcome.
            const NfeImport::Result result = NfeImport(db).importa(*read.note, options);
            for (const QString &notice : result.avisos)
                Console::err(QStringLiteral("%1: %2").arg(name, notice));
            if (result.ok()) {
                Console::out(QStringLiteral("%1: %2 importada na movimentação %3.")
                                 .arg(name, NfeImport::documento(*read.note))
                                 .arg(result.movimento));
            } else if (result.jaImportada && file.fromFolder) {
                Console::out(QStringLiteral("%1: %2").arg(name, result.recusa));
            } else {
                refuse(QStringLiteral("%1: %2").arg(name, result.recusa));
                if (!result.naoEncontrados.isEmpty())
                    Console::err(QStringLiteral("%1: use --criar-produtos para cadastrar os produtos não encontrados.")
                                     .arg(name));
                ++refused;
            }
        } catch (const DatabaseError &e) {
            refuse(QStringLiteral("%1: erro no banco de dados: %2").arg(name, e.message()));
            ++refused;
        }
    }
    // Exit 1 when at least one note was refused, even if others were imported.
    return refused == 0 ? 0 : 1;
}

} // namespace

// The three import commands this file adds to the tool's table.
QList<CliCommand> importCommands()
{
    return {
        {QStringLiteral("importar-access"), accessUsage,
         QStringLiteral("transforma um banco antigo (Dados.mdb ou backup Armavelo.bkp) em um banco novo na PASTA"),
         importarAccess},
        {QStringLiteral("importar-anterior"), anteriorUsage,
         QStringLiteral("importa os dados da versão anterior (BDArmavelo.mdb da PASTA_ANTIGA) para um banco novo"),
         importarAnterior},
        {QStringLiteral("importar-nfe"), importarNfeUsage,
         QStringLiteral("importa cada NF-e (XML) de um fornecedor como uma entrada da empresa destinatária e mostra "
                        "o número da movimentação; uma pasta importa todos os .xml dela"),
         importarNfe},
    };
}

} // namespace armavelo::cli
