/*
 * Implements the "inventario" command, whose first argument picks an action: open a count, load a
 * count file, write the differences report, close, cancel or list. inventario removes the action
 * word and passes the rest to the action. Each action first takes its own options, then calls
 * open, which takes the count number where the action has one and opens the database from the
 * location options. Anything still left over is a usage error. Every action works through a
 * Stocktake built from the database, the system user and the host name. Wrong arguments go through
 * usageError, and refusals and caught DatabaseErrors go through refuse.
 */
#include "CliCommands.h"
#include "CommandSupport.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "app/Database.h"
#include "movements/Stocktake.h"
#include "reports/CompanyHeader.h"
#include "reports/StocktakeReport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

namespace armavelo::cli {

namespace {

// The location options end every action's usage, and inventarioUsage joins all six with " | " for
// the command's help.
const QString location = QStringLiteral("[--banco PASTA | --servidor URI]");
const QString abrirUsage = QStringLiteral("inventario abrir --empresa N [--grupo N]... [--setor N]... "
                                          "[--data dd/mm/aaaa --hora hh:mm] ") +
                           location;
const QString contarUsage = QStringLiteral("inventario contar N --arquivo CONTAGEM [--parcial] ") + location;
const QString diferencasUsage = QStringLiteral("inventario diferencas N --saida ARQUIVO.pdf|.xlsx ") + location;
const QString fecharUsage = QStringLiteral("inventario fechar N [--zerar-nao-contados] ") + location;
const QString cancelarUsage = QStringLiteral("inventario cancelar N ") + location;
const QString listarUsage = QStringLiteral("inventario listar ") + location;
const QString inventarioUsage =
    QStringList{abrirUsage, contarUsage, diferencasUsage, fecharUsage, cancelarUsage, listarUsage}.join(
        QStringLiteral(" | "));

// Ties each Stocktake to the database, the logged-in system user and this machine's host name;
// actions build one when needed, and diferencas builds two.
Stocktake stocktake(Database &db)
{
    return Stocktake(db, Console::systemUser(), QSysInfo::machineHostName());
}

// The whole numbers given for a repeatable option.
bool takeNumbers(QStringList &args, const QString &option, QList<int> &numbers, QString &bad)
{
    // Takes the option again until none is left, so "--grupo 3 --grupo 7" gives [3, 7]. A value
    // that is not an integer sets bad and returns false; by then its toInt result of 0 has already
    // been appended, but callers stop on false.
    for (bool found = true; found;) {
        const QString value = Console::takeOption(args, option, QString(), &found);
        if (!found)
            break;
        bool ok = false;
        numbers << value.toInt(&ok);
        if (!ok) {
            bad = value;
            return false;
        }
    }
    return true;
}

// Takes the count's number (when the action has one) and opens the database after the command's
// own options were taken; anything left over is a usage error.
bool open(Database &db, QStringList &args, const QString &usage, int &code, int *numero = nullptr)
{
    // Only the actions that work on an existing count pass numero; abrir and listar don't.
    if (numero) {
        bool ok = false;
        // The first argument that is neither an option nor the value of one (--banco PASTA).
        qsizetype at = -1;
        // For ["--banco", "/dados", "5"], index 0 is an option and index 1 follows an option, so
        // index 2 is chosen and numero becomes 5. Flags are taken by the caller before this, so
        // they don't shift the search.
        for (qsizetype i = 0; i < args.size() && at < 0; ++i) {
            if (!args[i].startsWith(QLatin1String("--")) && (i == 0 || !args[i - 1].startsWith(QLatin1String("--"))))
                at = i;
        }
        *numero = at < 0 ? 0 : args.at(at).toInt(&ok);
        // When no candidate is found, ok stays false, so a missing number and a non-numeric one
        // are both usage errors, each with its own message.
        if (!ok) {
            code = usageError(usage, at < 0 ? QStringLiteral("Informe o número do inventário.")
                                            : QStringLiteral("Número de inventário inválido: %1").arg(args.at(at)));
            return false;
        }
        // The number is removed so that openDatabase sees only the location options.
        args.removeAt(at);
    }
    if (const QString error = openDatabase(db, args, usage); !error.isEmpty()) {
        // Arguments still present mean the input wasn't recognised, which is a usage error; with
        // none left, the database itself failed to open and the command is refused.
        if (!args.isEmpty()) {
            code = usageError(usage, args.first().startsWith(QLatin1String("--"))
                                         ? Console::unknownOption(args.first())
                                         : QStringLiteral("Argumento inesperado: %1").arg(args.first()));
        } else {
            code = refuse(error);
        }
        return false;
    }
    return true;
}

int abrir(QStringList args)
{
    // The options are taken out of args before takeNumbers and open, so they are not reported as
    // leftovers.
    bool hasCompany = false;
    const QString company = Console::takeOption(args, QStringLiteral("--empresa"), QString(), &hasCompany);
    const QString date = Console::takeOption(args, QStringLiteral("--data"));
    const QString time = Console::takeOption(args, QStringLiteral("--hora"));
    Stocktake::Escopo escopo;
    QString bad;
    if (!takeNumbers(args, QStringLiteral("--grupo"), escopo.grupos, bad) ||
        !takeNumbers(args, QStringLiteral("--setor"), escopo.setores, bad))
        return usageError(abrirUsage, QStringLiteral("Número inválido: %1").arg(bad));
    bool ok = false;
    const int empresa = company.toInt(&ok);
    // A missing --empresa, or a value that isn't an integer, gets the same usage message.
    if (!hasCompany || !ok)
        return usageError(abrirUsage, QStringLiteral("Informe a empresa com --empresa N."));
    QDateTime momento;
    // momento stays a null QDateTime unless a date or time is given. --data alone gives midnight
    // of that day, and --hora alone fails because an empty date doesn't parse.
    if (!date.isEmpty() || !time.isEmpty()) {
        const QDate day = QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
        const QTime hour = time.isEmpty() ? QTime(0, 0) : QTime::fromString(time, QStringLiteral("hh:mm"));
        if (!day.isValid() || !hour.isValid())
            return usageError(abrirUsage, QStringLiteral("Data ou hora inválida: use --data dd/mm/aaaa --hora hh:mm."));
        momento = QDateTime(day, hour);
    }
    Database db;
    int code = 0;
    if (!open(db, args, abrirUsage, code))
        return code;
    try {
        Stocktake s = stocktake(db);
        // abre returns the new count's id, and contagem is read straight back, so the printed
        // moment is the one stored, including the one abre picked when momento was null.
        const int id = s.abre(empresa, momento, escopo);
        const Stocktake::Contagem c = *s.contagem(id);
        Console::out(QStringLiteral("Inventário %1 aberto para a empresa %2 no momento %3, com %4 produto(s).")
                         .arg(id)
                         .arg(empresa)
                         .arg(c.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
                         .arg(s.produtos(id).size()));
        // The id is printed again alone on the last line so that a script can capture it.
        Console::out(QString::number(id));
    } catch (const DatabaseError &e) {
        return refuse(e.message());
    }
    return 0;
}

// Exit codes: 0 every line counted; 1 a line refused or a code unknown (the others counted only
// with --parcial), or the count refused; 2 wrong arguments.
int contar(QStringList args)
{
    bool hasFile = false;
    const QString path = Console::takeOption(args, QStringLiteral("--arquivo"), QString(), &hasFile);
    const bool parcial = Console::takeFlag(args, QStringLiteral("--parcial"));
    if (!hasFile)
        return usageError(contarUsage, QStringLiteral("Informe o arquivo da contagem com --arquivo."));
    Database db;
    int code = 0;
    int numero = 0;
    if (!open(db, args, contarUsage, code, &numero))
        return code;
    // The file is opened only after the arguments and the database passed, so usage errors are
    // reported before a read failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("Não foi possível ler %1.").arg(path));
    try {
        Stocktake s = stocktake(db);
        // An unknown count is refused before the file is read.
        if (!s.contagem(numero))
            return refuse(QStringLiteral("O inventário %1 não existe.").arg(numero));
        // confereArquivo splits the file into lines it accepts (conhecidas) and the reasons it
        // refused the others (recusas), and every reason is printed.
        const Stocktake::Arquivo checked = s.confereArquivo(numero, file.readAll());
        for (const QString &problem : checked.recusas)
            Console::err(problem);
        const QList<Stocktake::Contada> &known = checked.conhecidas;
        const qsizetype refused = checked.recusas.size();
        // Without --parcial, a single refused line means nothing is counted and the command exits
        // 1.
        if (refused > 0 && !parcial) {
            Console::err(QStringLiteral("%1 linha(s) recusada(s); nada foi contado (use --parcial para contar as "
                                        "demais).")
                             .arg(refused));
            return 1;
        }
        // Only the accepted lines are posted, and the exit is still 1 when any line was refused,
        // so a script can see a partial count.
        s.contaLote(numero, known);
        Console::out(QStringLiteral("%1 linha(s) contada(s) no inventário %2.").arg(known.size()).arg(numero));
        return refused > 0 ? 1 : 0;
    } catch (const DatabaseError &e) {
        return refuse(e.message());
    }
}

int diferencas(QStringList args)
{
    bool hasOutput = false;
    const QString output = Console::takeOption(args, QStringLiteral("--saida"), QString(), &hasOutput);
    // The suffix is lowercased, so "relatorio.PDF" is accepted and selects the PDF writer.
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (!hasOutput || (suffix != QLatin1String("pdf") && suffix != QLatin1String("xlsx")))
        return usageError(diferencasUsage, QStringLiteral("Informe a saída com --saida ARQUIVO.pdf ou .xlsx."));
    Database db;
    int code = 0;
    int numero = 0;
    if (!open(db, args, diferencasUsage, code, &numero))
        return code;
    try {
        const std::optional<Stocktake::Contagem> c = stocktake(db).contagem(numero);
        if (!c)
            return refuse(QStringLiteral("O inventário %1 não existe.").arg(numero));
        // The report header belongs to the count's own company, which comes from the stored count.
        const reports::ReportDocument document =
            reports::StocktakeReport::diferencas(db, reports::CompanyHeader::read(db, c->empresa), numero);
        QString error;
        const bool written =
            suffix == QLatin1String("pdf") ? document.writePdf(output, &error) : document.writeXlsx(output, &error);
        if (!written)
            return refuse(QStringLiteral("Não foi possível gravar %1: %2").arg(output, error));
        // The totals are recomputed from the count's products for the terminal summary after the
        // report has been written.
        const Stocktake::Totais t = Stocktake::totais(stocktake(db).produtos(numero));
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        Console::out(QStringLiteral("Sobras %1; faltas %2; líquido %3.")
                         .arg(br.toString(t.sobras.toDouble(), 'f', 2), br.toString(t.faltas.toDouble(), 'f', 2),
                              br.toString(t.liquido.toDouble(), 'f', 2)));
        Console::out(QStringLiteral("Relatório gravado em %1 (%2 página(s)).").arg(output).arg(document.pageCount()));
    } catch (const DatabaseError &e) {
        return refuse(e.message());
    }
    return 0;
}

int fechar(QStringList args)
{
    const bool zerar = Console::takeFlag(args, QStringLiteral("--zerar-nao-contados"));
    Database db;
    int code = 0;
    int numero = 0;
    if (!open(db, args, fecharUsage, code, &numero))
        return code;
    try {
        Stocktake s = stocktake(db);
        // Uncounted products are tallied from the list read before fecha runs, so the message
        // describes the products as they stood at closing.
        int naoContados = 0;
        for (const Stocktake::Produto &p : s.produtos(numero))
            naoContados += p.contado ? 0 : 1;
        const Stocktake::Fechamento posted = s.fecha(numero, zerar);
        // An id of 0 or less is shown as "nenhuma": closing posted no entry or no exit movement.
        const auto numeroOuNenhuma = [](int id) { return id > 0 ? QString::number(id) : QStringLiteral("nenhuma"); };
        Console::out(QStringLiteral("Inventário %1 fechado. Entrada: %2; saída: %3.")
                         .arg(numero)
                         .arg(numeroOuNenhuma(posted.entrada), numeroOuNenhuma(posted.saida)));
        if (naoContados > 0)
            Console::out(
                zerar ? QStringLiteral("%1 produto(s) não contado(s) zerado(s).").arg(naoContados)
                      : QStringLiteral("%1 produto(s) não contado(s) mantido(s) como estavam.").arg(naoContados));
    } catch (const DatabaseError &e) {
        return refuse(e.message());
    }
    return 0;
}

int cancelar(QStringList args)
{
    Database db;
    int code = 0;
    int numero = 0;
    if (!open(db, args, cancelarUsage, code, &numero))
        return code;
    try {
        stocktake(db).cancela(numero);
        Console::out(QStringLiteral("Inventário %1 cancelado.").arg(numero));
    } catch (const DatabaseError &e) {
        return refuse(e.message());
    }
    return 0;
}

int listar(QStringList args)
{
    Database db;
    int code = 0;
    if (!open(db, args, listarUsage, code))
        return code;
    try {
        for (const Stocktake::Contagem &c : stocktake(db).lista()) {
            // One COUNT query runs for each count listed to show how many count lines it holds.
            const int linhas =
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM InventariosItens WHERE Inventario_ID = :I"),
                          {{QStringLiteral("I"), c.id}})
                    .toInt();
            Console::out(QStringLiteral("%1\t%2\tempresa %3\t%4\t%5 linha(s) de contagem")
                             .arg(c.id)
                             .arg(c.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
                             .arg(c.empresa)
                             .arg(Stocktake::situacaoTexto(c.situacao))
                             .arg(linhas));
        }
    } catch (const DatabaseError &e) {
        return refuse(e.message());
    }
    return 0;
}

int inventario(const QStringList &arguments)
{
    QStringList args = arguments;
    // An empty argument list gives an empty action, which matches nothing and falls through to the
    // usage error.
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    const QList<std::pair<QString, int (*)(QStringList)>> actions{
        {QStringLiteral("abrir"), abrir},           {QStringLiteral("contar"), contar},
        {QStringLiteral("diferencas"), diferencas}, {QStringLiteral("fechar"), fechar},
        {QStringLiteral("cancelar"), cancelar},     {QStringLiteral("listar"), listar}};
    for (const auto &[name, run] : actions) {
        if (action == name)
            return run(args);
    }
    return usageError(inventarioUsage,
                      QStringLiteral("Informe a ação: abrir, contar, diferencas, fechar, cancelar ou listar."));
}

} // namespace

// The entry's last member is a predicate over the arguments that holds only when the action is
// diferencas.
QList<CliCommand> stocktakeCommands()
{
    return {{QStringLiteral("inventario"), inventarioUsage,
             QStringLiteral("inventário do estoque: abre uma contagem, lê um arquivo de contagem (CODIGO;QUANTIDADE), "
                            "grava as diferenças em PDF ou planilha e fecha lançando os ajustes"),
             inventario,
             [](const QStringList &args) { return !args.isEmpty() && args.first() == QLatin1String("diferencas"); }}};
}

} // namespace armavelo::cli
