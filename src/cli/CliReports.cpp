#include "CliCommands.h"
#include "Console.h"
#include "DatabaseFolder.h"

#include "app/ConfigFile.h"
#include "app/TDados.h"
#include "reports/NameListReport.h"
#include "reports/PersonListReport.h"
#include "reports/ProductListReport.h"

#include <QFileInfo>

namespace armavelo::cli {

namespace {

using namespace armavelo::reports;

const QString usage =
    QStringLiteral("relatorio produtos|pessoas|grupos|setores --saida ARQUIVO.pdf|.xlsx [--banco PASTA | --servidor "
                   "URI] [--empresa N] "
                   "[--ordem referencia|descricao|codigo|nome] [--selecao clientes|fornecedores|ambos|todos]");

int fail(const QString &message, int code = 1)
{
    Console::err(message);
    return code;
}

// Renders one printout without a window, into a PDF or a spreadsheet by the file's extension.
int relatorio(const QStringList &arguments)
{
    QStringList args = arguments;
    bool hasOutput = false;
    const QString output = Console::takeOption(args, QStringLiteral("--saida"), QString(), &hasOutput);
    bool hasCompany = false;
    const QString company = Console::takeOption(args, QStringLiteral("--empresa"), QString(), &hasCompany);
    bool hasOrder = false;
    const QString order = Console::takeOption(args, QStringLiteral("--ordem"), QString(), &hasOrder);
    bool hasSelection = false;
    const QString selection =
        Console::takeOption(args, QStringLiteral("--selecao"), QStringLiteral("todos"), &hasSelection);
    for (const QString &arg : std::as_const(args)) {
        if (arg.startsWith(QLatin1String("--")) && arg != QLatin1String("--banco") &&
            arg != QLatin1String("--servidor"))
            return fail(QStringLiteral("Opção desconhecida: %1\nUso: armavelo-cli %2").arg(arg, usage), 2);
    }
    // Options that a report does not take are refused rather than silently ignored.
    const QString report = args.value(0);
    const bool names = report == QLatin1String("grupos") || report == QLatin1String("setores");
    if (hasSelection && (report == QLatin1String("produtos") || names))
        return fail(QStringLiteral("--selecao não se aplica ao relatório %1.").arg(report), 2);
    if (hasOrder && names)
        return fail(QStringLiteral("--ordem não se aplica ao relatório %1.").arg(report), 2);
    QString locationError;
    const DatabaseLocation location = takeDatabaseLocation(args, &locationError);
    if (args.size() != 1 || !hasOutput || output.isEmpty())
        return fail(QStringLiteral("Uso: armavelo-cli ") + usage, 2);
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("xlsx"))
        return fail(QStringLiteral("O arquivo de saída deve terminar em .pdf ou .xlsx."), 2);
    if (!location.isValid())
        return fail(locationError, 2);
    bool companyOk = true;
    const int companyId = company.toInt(&companyOk);
    if (hasCompany && !companyOk)
        return fail(QStringLiteral("--empresa deve ser o código de uma empresa."), 2);

    TDados dados(ConfigFile::programConfigPath());
    dados.CaminhoBanco = location.folderPath();
    if (location.isServer())
        dados.ServidorBanco = location.uri();
    QString error;
    if (!dados.abreConexao(&error))
        return fail(error);
    if (hasCompany) {
        try {
            if (dados.Conexao
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM Empresa WHERE Empresa_ID = :ID"), {{"ID", companyId}})
                    .toInt() == 0)
                return fail(QStringLiteral("Empresa %1 não encontrada.").arg(companyId));
        } catch (const DatabaseError &e) {
            return fail(QStringLiteral("Erro no banco de dados: ") + e.message());
        }
        dados.filtroEmpresa = companyId;
    }

    const QString name = args.first();
    std::optional<ReportDocument> document;
    try {
        if (name == QLatin1String("produtos")) {
            if (!order.isEmpty() && order != QLatin1String("referencia") && order != QLatin1String("descricao"))
                return fail(QStringLiteral("--ordem para produtos: referencia ou descricao."), 2);
            document = ProductListReport::run(dados, order == QLatin1String("descricao")
                                                         ? ProductListReport::Order::Descricao
                                                         : ProductListReport::Order::Referencia);
        } else if (name == QLatin1String("pessoas")) {
            using S = PersonListReport::Selection;
            const QMap<QString, S> selections{{QStringLiteral("clientes"), S::Clientes},
                                              {QStringLiteral("fornecedores"), S::Fornecedores},
                                              {QStringLiteral("ambos"), S::ClientesEFornecedores},
                                              {QStringLiteral("todos"), S::Todos}};
            if (!selections.contains(selection))
                return fail(QStringLiteral("--selecao: clientes, fornecedores, ambos ou todos."), 2);
            if (!order.isEmpty() && order != QLatin1String("codigo") && order != QLatin1String("nome"))
                return fail(QStringLiteral("--ordem para pessoas: codigo ou nome."), 2);
            document = PersonListReport::run(
                dados, order == QLatin1String("nome") ? PersonListReport::Order::Nome : PersonListReport::Order::Codigo,
                selections.value(selection));
            if (!document)
                return fail(PersonListReport::emptyMessage);
        } else if (name == QLatin1String("grupos") || name == QLatin1String("setores")) {
            document = NameListReport::run(dados, name == QLatin1String("grupos") ? NameListReport::Kind::Grupos
                                                                                  : NameListReport::Kind::Setores);
        } else {
            return fail(QStringLiteral("Relatório desconhecido: %1 (produtos, pessoas, grupos ou setores).").arg(name),
                        2);
        }
    } catch (const DatabaseError &e) {
        return fail(QStringLiteral("Erro no banco de dados: ") + e.message());
    }
    const bool written =
        suffix == QLatin1String("pdf") ? document->writePdf(output, &error) : document->writeXlsx(output, &error);
    if (!written)
        return fail(QStringLiteral("Não foi possível gravar %1: %2").arg(output, error));
    Console::out(QStringLiteral("Relatório gravado em %1 (%2 página(s)).").arg(output).arg(document->pageCount()));
    return 0;
}

} // namespace

QList<CliCommand> reportCommands()
{
    return {{QStringLiteral("relatorio"), usage,
             QStringLiteral("gera um relatório sem abrir janelas, em PDF ou planilha (.xlsx), pela extensão da saída"),
             relatorio}};
}

} // namespace armavelo::cli
