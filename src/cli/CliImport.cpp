#include "CliCommands.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "app/Database.h"
#include "exchange/AccessFile.h"
#include "exchange/OldDatabaseImport.h"
#include "exchange/PreviousEditionImport.h"

#include <QDir>
#include <QElapsedTimer>

namespace armavelo::cli {

namespace {

const QString accessUsage =
    QStringLiteral("importar-access ARQUIVO.mdb|ARQUIVO.bkp --destino PASTA [--ignorar-orfaos]");
const QString anteriorUsage = QStringLiteral("importar-anterior PASTA_ANTIGA [--banco PASTA]");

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
    if (!hasDestino || destino.isEmpty() || args.size() != 1)
        return fail(QStringLiteral("Uso: armavelo-cli ") + accessUsage, 2);
    OldDatabaseImport import;
    import.setSkipOrphans(ignorarOrfaos);
    QElapsedTimer shown;
    import.setProgress(terminalProgress(shown));
    const bool ok = import.run(args.first(), destino);
    Console::endProgress();
    const OldDatabaseImport::Report &report = import.report();
    if (!report.versionFound.isEmpty())
        Console::out(QStringLiteral("Versão encontrada: %1").arg(report.versionFound));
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
    if (args.isEmpty())
        return fail(QStringLiteral("Uso: armavelo-cli ") + anteriorUsage, 2);
    const QString folder = args.takeFirst();
    Database db;
    if (const QString error = openDatabase(db, args, anteriorUsage); !error.isEmpty())
        return fail(error, 2);
    AccessFile old;
    QString error;
    if (!old.open(QDir(folder).filePath(PreviousEditionImport::fileName()), &error))
        return fail(error, 1);
    PreviousEditionImport import(db);
    QElapsedTimer shown;
    import.setProgress(terminalProgress(shown));
    PreviousEditionImport::Result result;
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

} // namespace

QList<CliCommand> importCommands()
{
    return {
        {QStringLiteral("importar-access"), accessUsage,
         QStringLiteral("transforma um banco antigo (Dados.mdb ou backup Armavelo.bkp) em um banco novo na PASTA"),
         importarAccess},
        {QStringLiteral("importar-anterior"), anteriorUsage,
         QStringLiteral("importa os dados da versão anterior (BDArmavelo.mdb da PASTA_ANTIGA) para um banco novo"),
         importarAnterior},
    };
}

} // namespace armavelo::cli
