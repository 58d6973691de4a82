/*
 * Provides exportar-contabil, which writes a company's stock on a date to an inventory file. It
 * checks the three required options, opens the database from the remaining arguments, and confirms
 * the company exists. It then reads the inventory rows through LumidraxInventory, writes them with
 * LumidraxFile, and finally warns about negative stocks.
 */
#include "CliCommands.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "app/Database.h"
#include "exchange/LumidraxFile.h"
#include "exchange/LumidraxInventory.h"

#include <QDate>

namespace armavelo::cli {

namespace {

const QString exportUsage =
    QStringLiteral("exportar-contabil --empresa N --data dd/mm/aaaa --saida ARQUIVO [--banco PASTA | --servidor URI]");

// Prints to stderr and passes the exit code through, so each check can end in a single return.
int fail(const QString &message, int code)
{
    Console::err(message);
    return code;
}

// Exit codes: 0 written, 1 refused or not written, 2 wrong arguments, 3 no movements to export.
int exportarContabil(const QStringList &arguments)
{
    QStringList args = arguments;
    bool hasCompany = false;
    bool hasDate = false;
    bool hasOutput = false;
    const QString companyText = Console::takeOption(args, QStringLiteral("--empresa"), QString(), &hasCompany);
    const QString dateText = Console::takeOption(args, QStringLiteral("--data"), QString(), &hasDate);
    const QString output = Console::takeOption(args, QStringLiteral("--saida"), QString(), &hasOutput);
    bool numeric = false;
    // `numeric` is false for text such as "12a" or an empty value, which is refused below.
    const int company = companyText.toInt(&numeric);
    // A date that does not exist, such as 31/02/2024, gives an invalid QDate and is refused below.
    const QDate date = QDate::fromString(dateText, QStringLiteral("dd/MM/yyyy"));
    // The checks run in order company, date, output, and only the first failing one is reported.
    if (!hasCompany || !numeric)
        return fail(QStringLiteral("Informe a empresa com --empresa N (o código da empresa).\nUso: armavelo-cli ") +
                        exportUsage,
                    2);
    if (!hasDate || !date.isValid())
        return fail(
            QStringLiteral("Informe a data do estoque com --data dd/mm/aaaa.\nUso: armavelo-cli ") + exportUsage, 2);
    if (!hasOutput || output.isEmpty())
        return fail(QStringLiteral("Informe o arquivo a gravar com --saida ARQUIVO.\nUso: armavelo-cli ") + exportUsage,
                    2);
    Database db;
    if (const QString error = openDatabase(db, args, exportUsage); !error.isEmpty())
        return fail(error, 2);

    QList<InventoryRow> rows;
    // A DatabaseError from either query ends the command with exit code 1.
    try {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Empresa WHERE Empresa_ID = :Emp"),
                      {{QStringLiteral("Emp"), company}})
                .toInt() == 0)
            return fail(QStringLiteral("Empresa %1 não cadastrada.").arg(company), 1);
        rows = LumidraxInventory::qrInventario(db, company, date);
    } catch (const DatabaseError &e) {
        return fail(QStringLiteral("Erro no banco de dados: %1").arg(e.message()), 1);
    }
    // An empty result has its own exit code 3, apart from failures.
    if (rows.isEmpty())
        return fail(QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!"), 3);
    LumidraxFile file;
    if (!file.grava(rows, date, output))
        return fail(file.errorString(), 1);
    // Only about a file that was written.
    const QList<InventoryRow> negative = LumidraxFile::negativos(rows);
    if (!negative.isEmpty()) {
        Console::err(QStringLiteral("Aviso: produtos com estoque negativo, exportados sem o sinal (valor absoluto):"));
        for (const InventoryRow &row : negative)
            Console::err(QStringLiteral("  %1 - %2: %3")
                             .arg(row.referencia, row.descricao, LumidraxFile::textoEstoque(row.estoque)));
    }
    Console::out(QStringLiteral("Geração concluída com sucesso! %1 produto(s) em %2.").arg(rows.size()).arg(output));
    return 0;
}

} // namespace

QList<CliCommand> exportCommands()
{
    return {
        {QStringLiteral("exportar-contabil"), exportUsage,
         QStringLiteral("grava o estoque de uma empresa numa data no arquivo de inventário do Lumidrax"),
         exportarContabil},
    };
}

} // namespace armavelo::cli
