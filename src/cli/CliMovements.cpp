/*
 * Implements the movimento (lancar, excluir), estoque and importar-nfe commands, which
 * movementCommands registers. Each handler first takes its own options out of the argument list.
 * It then opens the database through openDatabase and treats any leftover argument as an error.
 * The work itself goes to MovementEntry, MovementService, StockList or NfeImport. A wrong argument
 * prints the command's usage and exits 2, while a refusal or a caught DatabaseError prints the
 * reason and exits 1.
 */
#include "CliCommands.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "app/Database.h"
#include "exchange/NfeImport.h"
#include "exchange/NfeReader.h"
#include "movements/MovementEntry.h"
#include "movements/MovementService.h"
#include "movements/StockList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace armavelo::cli {

namespace {

// Usage texts shown by usageError after a wrong argument; movimentoUsage joins both actions for
// when neither lancar nor excluir is named.
const QString lancarUsage = QStringLiteral(
    "movimento lancar --tipo E|D|S|O --data dd/mm/aaaa [--hora hh:mm:ss] [--empresa N] [--pessoa N] "
    "[--documento TEXTO] --item REFERENCIA:QUANTIDADE:PRECO[:SETOR] [--item ...] [--permitir-negativo] [--chave TEXTO] "
    "[--banco PASTA | --servidor URI] | movimento lancar --arquivo ARQ [--banco PASTA | --servidor URI]");
const QString excluirUsage = QStringLiteral("movimento excluir N [--banco PASTA | --servidor URI]");
const QString movimentoUsage = lancarUsage + QStringLiteral(" | ") + excluirUsage;
const QString estoqueUsage = QStringLiteral("estoque [--empresa N] [--banco PASTA | --servidor URI]");
const QString importarNfeUsage =
    QStringLiteral("importar-nfe ARQUIVO.xml|PASTA... [--empresa N] [--data dd/mm/aaaa] [--criar-produtos] [--setor N] "
                   "[--sem-autorizacao] [--banco PASTA | --servidor URI]");

// Prints the message, then the command's usage line; exit code 2 tells wrong use apart from
// refuse's 1.
int usageError(const QString &usage, const QString &message)
{
    Console::err(message);
    Console::err(QStringLiteral("Uso: armavelo-cli ") + usage);
    return 2;
}

// Messages are written for message boxes, whose lines end in a carriage return.
int refuse(const QString &message)
{
    // The message is copied before the replace because the parameter is const.
    Console::err(QString(message).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    return 1;
}

// Called only after every known option has been taken out. The first leftover starting with "--"
// is reported as unknown even when a plain word comes before it. Otherwise the first leftover word
// is unexpected, and nullopt means nothing is left.
std::optional<QString> unknownArgument(const QStringList &args)
{
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--")))
            return Console::unknownOption(arg);
    }
    if (!args.isEmpty())
        return QStringLiteral("Argumento inesperado: %1").arg(args.first());
    return std::nullopt;
}

// Opens the database the command names (--servidor, --banco) or the program uses; false after
// saying why.
bool openDatabase(Database &db, QStringList &args, int &code)
{
    QString error;
    // The location options are taken out of args here, so callers look for leftover arguments only
    // after this call.
    const DatabaseLocation location = takeDatabaseLocation(args, &error);
    if (!location.isValid()) {
        code = refuse(error);
        return false;
    }
    // The three checks stop at the first problem. code gets refuse's 1, which the caller returns
    // unchanged.
    if (const QString problem = databaseFileProblem(location); !problem.isEmpty()) {
        code = refuse(problem);
        return false;
    }
    if (const QString problem = openLocation(db, location); !problem.isEmpty()) {
        code = refuse(problem);
        return false;
    }
    return true;
}

// The operating-system user stands for the login in the movement's stamp.
// The fields of one movement from its options.
MovementEntry::Campos takeFields(QStringList &args)
{
    MovementEntry::Campos campos;
    campos.tipo = Console::takeOption(args, QStringLiteral("--tipo"));
    campos.data = Console::takeOption(args, QStringLiteral("--data"));
    campos.hora = Console::takeOption(args, QStringLiteral("--hora"));
    campos.empresa = Console::takeOption(args, QStringLiteral("--empresa"));
    campos.pessoa = Console::takeOption(args, QStringLiteral("--pessoa"));
    campos.documento = Console::takeOption(args, QStringLiteral("--documento"));
    // takeOption is called again until it reports no --item left, so each occurrence becomes one
    // entry of itens; for example, two --item options give two items.
    for (bool found = true; found;) {
        const QString item = Console::takeOption(args, QStringLiteral("--item"), QString(), &found);
        if (found)
            campos.itens << item;
    }
    campos.permitirNegativo = Console::takeFlag(args, QStringLiteral("--permitir-negativo"));
    // chave stays unset, not empty, when --chave is absent, so lancar can tell an empty --chave
    // that was given from none at all.
    bool keyed = false;
    const QString chave = Console::takeOption(args, QStringLiteral("--chave"), QString(), &keyed);
    if (keyed)
        campos.chave = chave;
    campos.usuario = Console::systemUser();
    return campos;
}

// Whether the connection still answers.
bool connectionAlive(const Database &db)
{
    // Any DatabaseError from this trivial query counts as a dead connection. It is only asked
    // after a line has failed, to choose between going on and stopping.
    try {
        db.scalar(QStringLiteral("SELECT 1"));
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

// "--arquivo ARQ": one movement per line, written with the options of one movement; each one is
// saved in its own transaction and its number printed, a refused line is told with its number
// and the others still saved. Lets one process save many movements (a workstation's batch, the
// concurrency test) without starting once per movement.
int lancarArquivo(Database &db, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return refuse(QStringLiteral("Não foi possível ler %1.").arg(path));
    int refused = 0;
    int lineNumber = 0;
    // One MovementEntry is reused for every line of the file.
    MovementEntry entry(db);
    while (!file.atEnd()) {
        ++lineNumber;
        const QByteArray bytes = file.readLine();
        const QString line = QString::fromUtf8(bytes).trimmed();
        // Blank lines still advance lineNumber, so every report names the file's real line; they
        // are skipped before the UTF-8 check.
        if (line.isEmpty())
            continue;
        // The raw bytes are checked because fromUtf8 has already turned invalid sequences into
        // replacement characters in line.
        if (!Console::isUtf8(bytes)) {
            ++refused;
            Console::err(QStringLiteral("Linha %1: o texto não é UTF-8 válido.").arg(lineNumber));
            continue;
        }
        // Each line is split with shell-like quoting, so a value with spaces must be quoted, e.g.
        // --item "A B:2:10".
        QStringList args = QProcess::splitCommand(line);
        const MovementEntry::Campos campos = takeFields(args);
        QString problem;
        // Leftover words refuse only this line, and no movement is attempted for it.
        if (const auto unknown = unknownArgument(args)) {
            problem = *unknown;
        } else {
            try {
                const MovementEntry::Resultado result = entry.lanca(campos);
                if (!result.ok()) {
                    // recusa may hold carriage returns or newlines; they are flattened to spaces
                    // before printing below.
                    problem = result.recusa;
                } else if (!Console::out(QString::number(result.movimento))) {
                    // Numbers nobody can read make a batch that cannot be checked: stop here.
                    Console::err(QStringLiteral("Linha %1: movimentação %2 gravada, mas seu número não pôde ser "
                                                "escrito; as linhas seguintes não foram lançadas.")
                                     .arg(lineNumber)
                                     .arg(result.movimento));
                    return 1;
                }
            } catch (const DatabaseError &e) {
                problem = QStringLiteral("Erro no banco de dados: ") + e.message();
                // A connection that is gone (the server restarted) refuses every line after: stop
                // at this one and say what was not saved, so the rest can be sent again.
                if (!connectionAlive(db)) {
                    Console::err(QStringLiteral("Linha %1: %2 A conexão com o banco de dados foi perdida: esta linha e "
                                                "as seguintes não foram lançadas (da linha %1 até o fim do arquivo).")
                                     .arg(lineNumber)
                                     .arg(problem));
                    return 1;
                }
            }
        }
        // problem is non-empty only for a refused line. The loop goes on to the next line, and
        // refused decides the final exit code.
        if (!problem.isEmpty()) {
            ++refused;
            // One line per refusal, so a batch's report reads line by line.
            Console::err(QStringLiteral("Linha %1: %2")
                             .arg(lineNumber)
                             .arg(problem.replace(QLatin1Char('\r'), QLatin1Char(' '))
                                      .replace(QLatin1Char('\n'), QLatin1Char(' '))));
        }
    }
    // Returns 0 only if every non-blank line was saved; one refused line gives 1, even though the
    // other lines stay stored.
    return refused == 0 ? 0 : 1;
}

int lancar(QStringList args)
{
    // --arquivo and the single-movement fields are both taken before the database is opened, so
    // the conflict check below can see either.
    bool fromFile = false;
    const QString path = Console::takeOption(args, QStringLiteral("--arquivo"), QString(), &fromFile);
    const MovementEntry::Campos campos = takeFields(args);
    Database db;
    int code = 0;
    // The database is opened before leftovers are checked because openDatabase takes the location
    // options out of args.
    if (!openDatabase(db, args, code))
        return code;
    if (const auto unknown = unknownArgument(args))
        return usageError(lancarUsage, *unknown);
    if (fromFile) {
        // The movement's options belong on each line of the file; beside it they would be ignored.
        QStringList beside;
        // Pairs each option name with whether it was given. --chave counts even with an empty
        // value, since has_value is tested, not emptiness.
        const QList<std::pair<QString, bool>> fields{{QStringLiteral("--tipo"), !campos.tipo.isEmpty()},
                                                     {QStringLiteral("--data"), !campos.data.isEmpty()},
                                                     {QStringLiteral("--hora"), !campos.hora.isEmpty()},
                                                     {QStringLiteral("--empresa"), !campos.empresa.isEmpty()},
                                                     {QStringLiteral("--pessoa"), !campos.pessoa.isEmpty()},
                                                     {QStringLiteral("--documento"), !campos.documento.isEmpty()},
                                                     {QStringLiteral("--item"), !campos.itens.isEmpty()},
                                                     {QStringLiteral("--permitir-negativo"), campos.permitirNegativo},
                                                     {QStringLiteral("--chave"), campos.chave.has_value()}};
        for (const auto &[option, given] : fields) {
            if (given)
                beside << option;
        }
        if (!beside.isEmpty())
            return usageError(lancarUsage,
                              QStringLiteral("Com --arquivo, as opções da movimentação vão em cada linha do arquivo, "
                                             "não ao lado dele: %1.")
                                  .arg(beside.join(QStringLiteral(", "))));
        return lancarArquivo(db, path);
    }
    try {
        // A fresh MovementEntry saves the single movement; its number is the only line written to
        // standard output.
        const MovementEntry::Resultado result = MovementEntry(db).lanca(campos);
        if (!result.ok())
            return refuse(result.recusa);
        Console::out(QString::number(result.movimento));
    } catch (const DatabaseError &e) {
        return refuse(QStringLiteral("Erro no banco de dados: ") + e.message());
    }
    return 0;
}

int excluir(QStringList args)
{
    Database db;
    int code = 0;
    if (!openDatabase(db, args, code))
        return code;
    // Exactly one word must remain after the location options are taken. An option left over here
    // is refused as wrong use instead of being read as a number.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return usageError(excluirUsage, QStringLiteral("Informe o número da movimentação a excluir."));
    bool ok = false;
    // toInt fails on text that is not a whole number, such as "12a", which gives a usage error
    // rather than a refusal.
    const int movimento = args.first().toInt(&ok);
    if (!ok)
        return usageError(excluirUsage, QStringLiteral("Número de movimentação inválido: %1").arg(args.first()));
    try {
        MovementService service(db);
        // The header is read first, so a number that does not exist gets its own refusal before
        // exclui is called.
        if (!service.cabecalho(movimento))
            return refuse(QStringLiteral("A movimentação %1 não existe.").arg(movimento));
        service.exclui(movimento);
    } catch (const DatabaseError &e) {
        return refuse(QStringLiteral("Erro no banco de dados: ") + e.message());
    }
    Console::out(QStringLiteral("Movimentação %1 excluída.").arg(movimento));
    return 0;
}

int movimento(const QStringList &arguments)
{
    QStringList args = arguments;
    // An empty argument list gives an empty action, which falls through to the usage error.
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    if (action == QLatin1String("lancar"))
        return lancar(args);
    if (action == QLatin1String("excluir"))
        return excluir(args);
    return usageError(movimentoUsage, QStringLiteral("Informe a ação: lancar ou excluir."));
}

int estoque(const QStringList &arguments)
{
    QStringList args = arguments;
    bool hasCompany = false;
    const QString company = Console::takeOption(args, QStringLiteral("--empresa"), QString(), &hasCompany);
    Database db;
    int code = 0;
    if (!openDatabase(db, args, code))
        return code;
    if (const auto unknown = unknownArgument(args))
        return usageError(estoqueUsage, *unknown);
    // empresa stays a null QVariant without --empresa. With it, a non-numeric value is refused
    // before any query.
    QVariant empresa;
    if (hasCompany) {
        bool ok = false;
        empresa = company.toInt(&ok);
        if (!ok)
            return refuse(QStringLiteral("Empresa inexistente: %1.").arg(company));
    }
    try {
        const std::optional<QList<StockList::Linha>> linhas = StockList::le(db, empresa);
        // An absent list is reported as a missing company. An empty list prints nothing and exits
        // 0.
        if (!linhas)
            return refuse(QStringLiteral("Empresa inexistente: %1.").arg(company));
        for (const StockList::Linha &linha : *linhas)
            Console::out(StockList::texto(linha));
    } catch (const DatabaseError &e) {
        return refuse(QStringLiteral("Erro no banco de dados: ") + e.message());
    }
    return 0;
}

// One note file to import; `fromFolder` when a folder named it, where a note imported before is
// only listed.
struct NoteFile
{
    QString path;
    // True only for files found by listing a folder. A file named directly that was imported
    // before counts as refused.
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
    // ok starts true so that a missing --empresa passes the check below; the same flag is reused
    // for --setor.
    bool ok = true;
    if (hasCompany)
        options.empresa = company.toInt(&ok);
    if (!ok)
        return usageError(importarNfeUsage, QStringLiteral("Empresa inválida: %1").arg(company));
    if (hasDate) {
        // The text must match dd/MM/yyyy; text that does not parse gives an invalid QDate and a
        // usage error.
        options.data = QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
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
    if (!openDatabase(db, args, code))
        return code;
    QList<NoteFile> files;
    // Every leftover argument is a file or a folder. A leftover option is refused here, because
    // this command does not call unknownArgument.
    for (const QString &arg : std::as_const(args)) {
        if (arg.startsWith(QLatin1String("--")))
            return usageError(importarNfeUsage, Console::unknownOption(arg));
        const QFileInfo info(arg);
        if (info.isDir()) {
            // Only regular files directly in the folder that match *.xml or *.XML are taken,
            // sorted by name; subfolders are not searched.
            const QStringList names =
                QDir(arg).entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
            for (const QString &name : names)
                files.append({QDir(arg).filePath(name), true});
        } else {
            // A path that is not a folder is queued as a file even if it does not exist; readFile
            // reports the problem later.
            files.append({arg, false});
        }
    }
    if (files.isEmpty())
        return usageError(importarNfeUsage, QStringLiteral("Informe os arquivos XML das notas ou a pasta deles."));
    try {
        // The sector is checked once, before any note, so an unknown --setor refuses the whole run
        // instead of every note.
        if (hasSector && db.scalar(QStringLiteral("SELECT COUNT(*) FROM Setores WHERE Setor_ID = :S"),
                                   {{QStringLiteral("S"), options.setor}})
                                 .toInt() == 0)
            return refuse(QStringLiteral("Setor %1 não cadastrado.").arg(sector));
    } catch (const DatabaseError &e) {
        return refuse(QStringLiteral("Erro no banco de dados: ") + e.message());
    }
    int refused = 0;
    // Each note is read and imported on its own. A failure is counted, and the loop moves to the
    // next file.
    for (const NoteFile &file : std::as_const(files)) {
        const QString name = QFileInfo(file.path).fileName();
        const NfeReader::Result read = NfeReader::readFile(file.path);
        if (!read.note) {
            refuse(read.error);
            ++refused;
            continue;
        }
        try {
            const NfeImport::Result result = NfeImport(db).importa(*read.note, options);
            // Notices go to standard error whether or not the import succeeded.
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
                // A non-empty naoEncontrados means the note named unknown products, so the hint
                // about --criar-produtos is added.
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
    return refused == 0 ? 0 : 1;
}

} // namespace

QList<CliCommand> movementCommands()
{
    // Each entry gives the command's name, its usage text, a description and the handler that
    // receives the remaining arguments.
    return {
        {QStringLiteral("movimento"), movimentoUsage,
         QStringLiteral("lança uma movimentação com uma linha por --item e mostra o número dela, ou exclui uma; "
                        "o estoque dos produtos é recalculado"),
         movimento},
        {QStringLiteral("estoque"), estoqueUsage,
         QStringLiteral("lista Produto_ID;Referencia;Descricao;Quantidade;Preco de cada produto (com --empresa, "
                        "o saldo dessa empresa e o custo médio)"),
         estoque},
        {QStringLiteral("importar-nfe"), importarNfeUsage,
         QStringLiteral("importa cada NF-e (XML) de um fornecedor como uma entrada da empresa destinatária e mostra "
                        "o número da movimentação; uma pasta importa todos os .xml dela"),
         importarNfe}};
}

} // namespace armavelo::cli
