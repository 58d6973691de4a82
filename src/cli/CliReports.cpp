/*
 * Implements the relatorio command, which renders one report of ReportCatalog into a PDF or an
 * .xlsx file without opening a window. The usage lines and the set of accepted options are both
 * built from the catalog's rows, so a row's options show up in both without changes here.
 * relatorio checks each option against that set and against the chosen row, then turns the values
 * into ReportParameters. It opens the database, checks that each named key exists and hands the
 * work to ReportRunner::writeFile; reportCommands registers the command.
 */
#include "CliCommands.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "app/Database.h"
#include "app/DatabaseError.h"
#include "reports/CompanyHeader.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportRunner.h"

#include <QFileInfo>
#include <QSet>

namespace armavelo::cli {

namespace {

using namespace armavelo::reports;

// --de and --ate must match this format exactly, with two-digit day and month.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// The default code 1 means failure; callers pass 2 for wrong use and 3 for an empty report.
int fail(const QString &message, int code = 1)
{
    Console::err(message);
    return code;
}

// The values of the choices, in order, used both for usage text and for checking a given value.
QStringList values(const QList<ReportChoice> &choices)
{
    QStringList list;
    for (const ReportChoice &c : choices)
        list << c.value;
    return list;
}

// One usage line per report of the table, with the options its row declares.
QString reportUsage(const ReportEntry &e)
{
    // The parts follow a fixed order: name, output, period, choice option, remaining flags, keys,
    // ordering, location.
    QStringList parts{QStringLiteral("relatorio"), e.name, QStringLiteral("--saida ARQUIVO.pdf|.xlsx")};
    QStringList flags;
    for (const ReportFlag &f : e.flags)
        flags << QStringLiteral("--") + f.flag;
    if (e.period) {
        QString period = QStringLiteral("--de dd/mm/aaaa --ate dd/mm/aaaa");
        // When the first flag replaces the period, it is offered as the alternative to --de/--ate
        // and taken out of flags, so it is not listed a second time below.
        if (!flags.isEmpty() && e.flags.first().replacesPeriod)
            parts << QStringLiteral("(%1 | %2)").arg(flags.takeFirst(), period);
        else
            parts << (e.periodRequired ? period : QStringLiteral("[%1]").arg(period));
    }
    if (const ReportChoices *c = e.choices())
        parts << QStringLiteral("[--%1 %2]").arg(c->option, values(c->values).join(QLatin1Char('|')));
    for (const QString &flag : flags)
        parts << QStringLiteral("[%1]").arg(flag);
    if (e.person)
        parts << QStringLiteral("[--pessoa N]");
    if (e.product)
        parts << QStringLiteral("[--produto REFERENCIA]");
    if (e.user)
        parts << QStringLiteral("[--usuario NOME]");
    if (e.movement)
        parts << QStringLiteral("[--movimento N]");
    if (e.group)
        parts << QStringLiteral("[--grupo N]");
    if (e.company)
        parts << QStringLiteral("[--empresa N]");
    // --ordem appears only when there is more than one ordering to choose from; declares uses the
    // same test.
    if (e.orderings.size() > 1)
        parts << QStringLiteral("[--ordem %1]").arg(values(e.orderings).join(QLatin1Char('|')));
    parts << QStringLiteral("[--banco PASTA | --servidor URI]");
    return parts.join(QLatin1Char(' '));
}

QString usage()
{
    QStringList lines;
    for (const ReportEntry &e : ReportCatalog::all())
        lines << reportUsage(e);
    // Lines are joined with an indent, so after the "Uso:" prefix each report starts on its own
    // line.
    return lines.join(QStringLiteral("\n  "));
}

// The options any report of the table takes: those with a value and the flags.
struct KnownOptions
{
    // Fixed options that take a value, plus each row's choice option; flags collects every row's
    // flags. All entries keep the leading "--".
    QSet<QString> withValue{QStringLiteral("--saida"),   QStringLiteral("--banco"),   QStringLiteral("--servidor"),
                            QStringLiteral("--empresa"), QStringLiteral("--grupo"),   QStringLiteral("--pessoa"),
                            QStringLiteral("--produto"), QStringLiteral("--de"),      QStringLiteral("--ate"),
                            QStringLiteral("--ordem"),   QStringLiteral("--usuario"), QStringLiteral("--movimento")};
    QSet<QString> flags;

    // Built from every row, so a name found here may still be refused by declares for a report
    // whose row lacks it.
    KnownOptions()
    {
        for (const ReportEntry &e : ReportCatalog::all()) {
            if (const ReportChoices *c = e.choices())
                withValue << QStringLiteral("--") + c->option;
            for (const ReportFlag &f : e.flags)
                flags << QStringLiteral("--") + f.flag;
        }
    }
};

// Whether the report's row declares the option.
bool declares(const ReportEntry &e, const QString &option)
{
    // Strips the leading "--"; --saida, --banco and --servidor apply to every report.
    const QString name = option.mid(2);
    if (name == QLatin1String("saida") || name == QLatin1String("banco") || name == QLatin1String("servidor"))
        return true;
    if (name == QLatin1String("empresa"))
        return e.company;
    if (name == QLatin1String("grupo"))
        return e.group;
    if (name == QLatin1String("pessoa"))
        return e.person;
    if (name == QLatin1String("produto"))
        return e.product;
    if (name == QLatin1String("usuario"))
        return e.user;
    if (name == QLatin1String("movimento"))
        return e.movement;
    if (name == QLatin1String("de") || name == QLatin1String("ate"))
        return e.period;
    // Matches reportUsage: with a single ordering, --ordem is refused as not applying.
    if (name == QLatin1String("ordem"))
        return e.orderings.size() > 1;
    if (const ReportChoices *c = e.choices(); c && c->option == name)
        return true;
    for (const ReportFlag &f : e.flags) {
        if (f.flag == name)
            return true;
    }
    return false;
}

// Renders one report of the table without a window, into a PDF or a spreadsheet by the file's
// extension. Exit codes: 0 written, 1 failure, 2 wrong use, 3 nothing to report.
int relatorio(const QStringList &arguments)
{
    const QString usageText = QStringLiteral("Uso: armavelo-cli ") + usage();
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1String("--")))
        return fail(usageText, 2);
    const QString name = arguments.first();
    const ReportEntry *entry = ReportCatalog::byName(name);
    QStringList names;
    for (const ReportEntry &e : ReportCatalog::all())
        names << e.name;
    if (!entry)
        return fail(QStringLiteral("Relatório desconhecido: %1 (%2).").arg(name, names.join(QStringLiteral(", "))), 2);

    // Options first: unknown ones, and those the report does not take, are refused by name.
    const KnownOptions known;
    QHash<QString, QString> given;
    QSet<QString> flags;
    QStringList rest;
    // Arguments after the report name. A word without "--" is kept in rest and later causes the
    // usage error; each option must be known, declared by this report and not repeated.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (!arg.startsWith(QLatin1String("--"))) {
            rest << arg;
            continue;
        }
        if (!known.withValue.contains(arg) && !known.flags.contains(arg))
            return fail(QStringLiteral("Opção desconhecida: %1\n%2").arg(arg, usageText), 2);
        if (!declares(*entry, arg))
            return fail(QStringLiteral("%1 não se aplica ao relatório %2.").arg(arg, name), 2);
        // given and flags are both keyed without "--", so a repeat is refused whether the option
        // is a flag or takes a value.
        if (given.contains(arg.mid(2)) || flags.contains(arg.mid(2)))
            return fail(QStringLiteral("Opção repetida: %1\n%2").arg(arg, usageText), 2);
        if (known.flags.contains(arg)) {
            flags << arg.mid(2);
        } else if (i + 1 < arguments.size()) {
            given.insert(arg.mid(2), arguments.at(++i));
        } else {
            return fail(QStringLiteral("%1 precisa de um valor.\n%2").arg(arg, usageText), 2);
        }
    }
    const QString output = given.value(QStringLiteral("saida"));
    // --saida is required for every report. Its extension, compared in lower case, picks the
    // format, so .PDF is accepted.
    if (!rest.isEmpty() || output.isEmpty())
        return fail(QStringLiteral("Uso: armavelo-cli ") + reportUsage(*entry), 2);
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("xlsx"))
        return fail(QStringLiteral("O arquivo de saída deve terminar em .pdf ou .xlsx."), 2);

    ReportParameters parameters;
    parameters.toFile = suffix == QLatin1String("xlsx");
    // opcoes holds flag names without "--", in the QSet's iteration order, not the command-line
    // order.
    parameters.opcoes = QStringList(flags.begin(), flags.end());
    // choose first sets into to the choice at initial, which is empty if initial is out of range
    // since QList::value returns a default. It then overwrites into with a given value and returns
    // false only when that value is not among the choices.
    auto choose = [&](const char *option, const QList<ReportChoice> &choices, int initial, QString &into) {
        const QString key = QString::fromLatin1(option);
        into = choices.value(initial).value;
        if (!given.contains(key))
            return true;
        into = given.value(key);
        return values(choices).contains(into);
    };
    // The ordering defaults to the first; a row with one ordering never gets --ordem this far,
    // since declares refuses it.
    if (!choose("ordem", entry->orderings, 0, parameters.ordem))
        return fail(
            QStringLiteral("--ordem para %1: %2.").arg(name, values(entry->orderings).join(QStringLiteral(", "))), 2);
    if (const ReportChoices *c = entry->choices();
        c && !choose(c->option.toLatin1().constData(), c->values, c->initial, parameters.tipo))
        return fail(QStringLiteral("--%1: %2.").arg(c->option, values(c->values).join(QStringLiteral(", "))), 2);
    for (const ReportFlag &f : entry->flags) {
        // A flag tied to one type is refused when the chosen type differs, whether that type was
        // given or is the default.
        if (!f.onlyWithType.isEmpty() && flags.contains(f.flag) && parameters.tipo != f.onlyWithType)
            return fail(
                QStringLiteral("--%1 só se aplica com --%2 %3.")
                    .arg(f.flag, entry->choices() ? entry->choices()->option : QStringLiteral("tipo"), f.onlyWithType),
                2);
    }
    // Each date given is parsed into inicio or fim; a date not given leaves that QDate invalid.
    for (const char *option : {"de", "ate"}) {
        const QString text = given.value(QString::fromLatin1(option));
        if (text.isEmpty())
            continue;
        const QDate date = QDate::fromString(text, kDateFormat);
        if (!date.isValid())
            return fail(QStringLiteral("--%1: data inválida \"%2\" (dd/mm/aaaa).").arg(QLatin1String(option), text), 2);
        (qstrcmp(option, "de") == 0 ? parameters.inicio : parameters.fim) = date;
    }
    bool periodReplaced = false;
    for (const ReportFlag &f : entry->flags)
        periodReplaced = periodReplaced || (f.replacesPeriod && flags.contains(f.flag));
    // A period-replacing flag excludes both dates. A required period needs both dates unless such
    // a flag stands in for them.
    if (periodReplaced && (parameters.inicio.isValid() || parameters.fim.isValid()))
        return fail(QStringLiteral("Use o período (--de, --ate) ou a última impressão, não os dois."), 2);
    if (entry->periodRequired && !periodReplaced && (!parameters.inicio.isValid() || !parameters.fim.isValid()))
        return fail(QStringLiteral("Informe o período com --de dd/mm/aaaa e --ate dd/mm/aaaa.\nUso: armavelo-cli ") +
                        reportUsage(*entry),
                    2);
    // Each key given must be an integer; the nested conditional picks which parameter receives it.
    for (const char *option : {"empresa", "grupo", "pessoa"}) {
        const QString key = QString::fromLatin1(option);
        if (!given.contains(key))
            continue;
        bool ok = false;
        const int id = given.value(key).toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("--%1 deve ser um código.").arg(key), 2);
        (key == QLatin1String("empresa") ? parameters.empresa
         : key == QLatin1String("grupo") ? parameters.grupo
                                         : parameters.pessoa) = id;
    }
    // usuario is passed as typed, empty when not given, and is not looked up.
    parameters.usuario = given.value(QStringLiteral("usuario"));
    if (given.contains(QStringLiteral("movimento"))) {
        // A deleted movement is still looked for: its number is not checked against the ledger.
        bool ok = false;
        const int movimento = given.value(QStringLiteral("movimento")).toInt(&ok);
        if (!ok || movimento <= 0)
            return fail(QStringLiteral("--movimento deve ser o número de uma movimentação."), 2);
        parameters.movimento = movimento;
    }

    QStringList locationArgs;
    // The location options are rebuilt into a small argument list, so takeDatabaseLocation checks
    // them the same way as for the other commands; a bad location is wrong use (2).
    for (const char *option : {"banco", "servidor"}) {
        const QString key = QString::fromLatin1(option);
        if (given.contains(key))
            locationArgs << QStringLiteral("--") + key << given.value(key);
    }
    QString locationError;
    const DatabaseLocation location = takeDatabaseLocation(locationArgs, &locationError);
    if (!location.isValid())
        return fail(locationError, 2);

    Database db;
    QString error = openLocation(db, location);
    if (!error.isEmpty())
        return fail(error);
    ReportFileRun run;
    try {
        // Each key named must exist: a typing error is said, not reported as "nothing found".
        struct Lookup
        {
            const char *table;
            const char *key;
            QVariant value;
            QString message;
        };
        // Only ids that were given, meaning non-null, are looked up. The table and column names
        // come from this fixed list, and the id is bound as a parameter.
        const QList<Lookup> lookups{
            {"Empresa", "Empresa_ID", parameters.empresa, QStringLiteral("Empresa %1 não encontrada.")},
            {"Grupos", "Grupo_ID", parameters.grupo, QStringLiteral("Grupo %1 não encontrado.")},
            {"Pessoas", "Pessoa_ID", parameters.pessoa, QStringLiteral("Pessoa %1 não encontrada.")}};
        for (const Lookup &l : lookups) {
            if (l.value.isNull())
                continue;
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :ID")
                                    .arg(QLatin1String(l.table), QLatin1String(l.key));
            if (db.scalar(sql, {{QStringLiteral("ID"), l.value}}).toInt() == 0)
                return fail(l.message.arg(l.value.toInt()));
        }
        if (given.contains(QStringLiteral("produto"))) {
            const QString reference = given.value(QStringLiteral("produto"));
            // MIN picks the lowest id when several products share the reference. The text
            // comparison comes from the database dialect, and a null result means no product
            // matched.
            parameters.produto =
                db.scalar(QStringLiteral("SELECT MIN(Produto_ID) FROM Produtos WHERE ") +
                              db.dialect().textEquals(QStringLiteral("Referencia"), QStringLiteral(":Ref")),
                          {{QStringLiteral("Ref"), reference}});
            if (parameters.produto.isNull())
                return fail(QStringLiteral("Produto de referência %1 não encontrado.").arg(reference));
        }
        const std::unique_ptr<Report> report = entry->create();
        // Pages go to the file as they are laid out: no report is held whole.
        run = ReportRunner::writeFile(*report, db, CompanyHeader::read(db, parameters.empresa), parameters, output);
        // A run without rows exits 3 with the report's own empty message and prints no success
        // line.
        if (!run.hasRows)
            return fail(report->emptyMessage(), 3);
    } catch (const DatabaseError &e) {
        return fail(QStringLiteral("Erro no banco de dados: ") + e.message());
    }
    // A write failure is reported with the runner's error text and exits 1; on success the path
    // and page count are printed.
    if (!run.result.written())
        return fail(QStringLiteral("Não foi possível gravar %1: %2").arg(output, run.result.error));
    Console::out(QStringLiteral("Relatório gravado em %1 (%2 página(s)).").arg(output).arg(run.result.pageCount));
    return 0;
}

} // namespace

QList<CliCommand> reportCommands()
{
    // The usage text passed here lists every report in the catalog, one per line.
    return {{QStringLiteral("relatorio"), usage(),
             QStringLiteral("gera um relatório sem abrir janelas, em PDF ou planilha (.xlsx), pela extensão da saída"),
             relatorio, [](const QStringList &) { return true; }}};
}

} // namespace armavelo::cli
