/*
 * Provides three maintenance commands for the command-line tool: a full recomputation of stock
 * balances and average costs from the movements, an in-place check and compaction of the database,
 * and a read-only check that lists the products whose stored balance or cost differs from what the
 * movements give. Each command opens the database from the --banco or --servidor options through
 * openDatabase and writes through Console. Exit codes differ per command: a database error is 1
 * for reprocessar but 2 for conferir-estoque. reprocessCommands hands the three to the command
 * table with their usage and help texts.
 */
#include "CliCommands.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "app/Database.h"
#include "movements/StockCheck.h"
#include "movements/StockReprocessing.h"
#include "shell/RepairService.h"

#include <QElapsedTimer>
#include <QLocale>

namespace armavelo::cli {

namespace {

// Writes the message to the error stream and returns the given exit code, so each failure path is
// a single return.
int fail(const QString &message, int code)
{
    Console::err(message);
    return code;
}

// Each usage text is shared by the command table and by openDatabase, so help and option errors
// print the same line.
const QString reprocessarUsage = QStringLiteral("reprocessar [--banco PASTA | --servidor URI]");
const QString repararUsage = QStringLiteral("reparar [--banco PASTA | --servidor URI]");
const QString conferirUsage = QStringLiteral("conferir-estoque [--banco PASTA | --servidor URI]");

int reprocessar(const QStringList &arguments)
{
    // openDatabase takes the list by reference, and reparar's check below shows that leftover
    // arguments stay in it.
    QStringList args = arguments;
    Database db;
    if (const QString error = openDatabase(db, args, reprocessarUsage); !error.isEmpty())
        return fail(error, 2);
    StockReprocessing pass(db);
    QElapsedTimer shown;
    shown.start();
    pass.setProgress([&](const StockReprocessing::Progress &p) {
        // A terminal is redrawn a few times a second, not once per product.
        if (shown.elapsed() >= 100 || p.produto == p.produtos) {
            // Restarting here gives at least 100 ms between lines, and the final product (produto
            // equal to produtos) always prints, so the last line reads, say, 250 of 250.
            shown.restart();
            Console::progress(QStringLiteral("Produto %1 de %2: %3 - %4")
                                  .arg(p.produto)
                                  .arg(p.produtos)
                                  .arg(p.referencia, p.descricao));
        }
        return true;
    });
    // Another workstation saving holds the database a moment at a time: the pass waits and starts
    // again, as a save does, saying so.
    pass.setRetryNotice([](int attempt, int) { Console::err(StockReprocessing::retryText(attempt)); });
    // Any DatabaseError during the pass ends the command with exit 1 and a message that nothing
    // was changed.
    try {
        pass.run();
    } catch (const DatabaseError &e) {
        return fail(QStringLiteral("Erro no banco de dados: %1\nNada foi alterado.").arg(e.message()), 1);
    }
    // reconstruidos is the count the pass reports as rebuilt.
    Console::out(QStringLiteral("%1 produto(s) reprocessado(s).").arg(pass.reconstruidos()));
    return 0;
}

// "Reparar arquivos" without the windows: checks and compacts the database in place, while other
// workstations may go on saving.
int reparar(const QStringList &arguments)
{
    QStringList args = arguments;
    Database db;
    QString error = openDatabase(db, args, repararUsage);
    // Wrong options are a usage error (2); a database that cannot be opened is a failed repair.
    if (!error.isEmpty() && !args.isEmpty())
        return fail(error, 2);
    if (!error.isEmpty())
        return fail(QStringLiteral("Falha na reparação dos Dados!\n%1").arg(error), 1);
    // On failure RepairService::repair fills error, which is appended to the same failure text
    // used for an open failure.
    if (!RepairService::repair(db, &error))
        return fail(QStringLiteral("Falha na reparação dos Dados!\n%1").arg(error), 1);
    Console::out(RepairService::successText(db));
    return 0;
}

int conferirEstoque(const QStringList &arguments)
{
    QStringList args = arguments;
    Database db;
    if (const QString error = openDatabase(db, args, conferirUsage); !error.isEmpty())
        return fail(error, 2);
    StockCheck check(db);
    QList<StockCheck::Diferenca> found;
    try {
        found = check.confere();
    } catch (const DatabaseError &e) {
        return fail(QStringLiteral("Erro no banco de dados: ") + e.message(), 2);
    }
    // The Brazilian locale gives a decimal comma; with the group separator off, 1234.5 prints as
    // 1234,5 instead of 1.234,5.
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Stored values in full (a stray fifth decimal must show), recomputed ones as they are kept.
    auto stored = [&](double v) { return locale.toString(v, 'g', 15); };
    for (const StockCheck::Diferenca &d : found) {
        Console::out(QStringLiteral("%1 - %2: quantidade gravada %3, recalculada %4; custo médio gravado %5, "
                                    "recalculado %6")
                         .arg(d.referencia, d.descricao, stored(d.quantidadeGravada),
                              locale.toString(d.recalculado.quantidade, 'f', 2), stored(d.precoGravado),
                              locale.toString(d.recalculado.preco.toDouble(), 'f', 4)) +
                     (d.estadosDivergentes > 0
                          ? QStringLiteral("; %1 linha(s) com o saldo acumulado divergente").arg(d.estadosDivergentes)
                          : QString()));
    }
    // No difference exits 0 with the number of products checked; any difference exits 1, and a
    // database error has already returned 2.
    if (found.isEmpty()) {
        Console::out(
            QStringLiteral("Estoque conferido: os %1 produto(s) conferem com a movimentação.").arg(check.conferidos()));
        return 0;
    }
    Console::err(QStringLiteral("%1 de %2 produto(s) diferem da movimentação; o reprocessamento os corrige.")
                     .arg(found.size())
                     .arg(check.conferidos()));
    return 1;
}

} // namespace

// Each entry holds the command name, its usage, its help line and the function that runs it.
QList<CliCommand> reprocessCommands()
{
    return {
        {QStringLiteral("reprocessar"), reprocessarUsage,
         QStringLiteral("recalcula o saldo e o custo médio de todos os produtos a partir da movimentação"),
         reprocessar},
        {QStringLiteral("reparar"), repararUsage,
         QStringLiteral("verifica e compacta o banco de dados no lugar, sem parar as outras estações "
                        "(saída 0: reparado; 1: recusado ou falhou, com o motivo)"),
         reparar},
        {QStringLiteral("conferir-estoque"), conferirUsage,
         QStringLiteral("lista os produtos cujo saldo ou custo médio gravado difere da movimentação "
                        "(saída 0: nenhum; 1: algum)"),
         conferirEstoque},
    };
}

} // namespace armavelo::cli
