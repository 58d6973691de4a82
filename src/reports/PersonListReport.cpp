/*
 * Lists people with their city and state. The selections table ties the tipo strings to Selection
 * values in both directions. statement turns parameters into an order and a selection and asks sql
 * for the text, while run turns the enums back into parameters before handing the report to
 * ReportRunner. defineLayout sets a landscape page of fourteen columns under the company header.
 */
#include "PersonListReport.h"

#include "CompanyHeader.h"
#include "ListColumns.h"
#include "ReportDefinition.h"
#include "ReportRunner.h"
#include "app/Session.h"

namespace armavelo::reports {

const QString PersonListReport::title = QStringLiteral("Relatório de Clientes e Fornecedores");
const QString PersonListReport::noRows = QStringLiteral("Não existem dados com os parâmetros informados!");

QString PersonListReport::sql(Order order, Selection selection, const SqlDialect &dialect)
{
    // Concatenating ' - ' with a null state gives null, so COALESCE leaves just the city name for
    // a city without a state.
    QStringList lines{QStringLiteral("SELECT P.*, (M.Nome || COALESCE(' - ' || U.Sigla, '')) AS NomeCidade"),
                      QStringLiteral("FROM Pessoas P LEFT JOIN Municipios M ON M.Municipio_ID = P.Municipio_ID"),
                      QStringLiteral("LEFT JOIN UFs U ON U.UF_ID = M.UF_ID"), QStringLiteral("WHERE P.Pessoa_ID <> 0")};
    switch (selection) {
    case Selection::ClientesEFornecedores:
        // ambos needs both flags, so a person who is only a client or only a supplier is left out.
        lines << QStringLiteral("AND (P.Cliente = 1 AND P.Fornecedor = 1)");
        break;
    case Selection::Clientes:
        lines << QStringLiteral("AND P.Cliente = 1");
        break;
    case Selection::Fornecedores:
        lines << QStringLiteral("AND P.Fornecedor = 1");
        break;
    case Selection::Todos:
        break;
    }
    // Code order sorts by the numeric key; name order uses the dialect's text ordering of P.Nome.
    lines << QStringLiteral("ORDER BY ") +
                 (order == Order::Codigo ? QStringLiteral("P.Pessoa_ID") : dialect.textOrder(QStringLiteral("P.Nome")));
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The strings as they arrive in ReportParameters::tipo. Each Selection appears once, so the table
// can be looked up from either side.
const QList<std::pair<QString, PersonListReport::Selection>> selections{
    {QStringLiteral("clientes"), PersonListReport::Selection::Clientes},
    {QStringLiteral("fornecedores"), PersonListReport::Selection::Fornecedores},
    {QStringLiteral("ambos"), PersonListReport::Selection::ClientesEFornecedores},
    {QStringLiteral("todos"), PersonListReport::Selection::Todos}};

} // namespace

ReportStatement PersonListReport::statement(Session &dados, const ReportParameters &parameters) const
{
    Selection selection = Selection::Todos;
    for (const auto &[value, s] : selections) {
        if (value == parameters.tipo)
            selection = s;
    }
    const Order order = parameters.ordem == QLatin1String("nome") ? Order::Nome : Order::Codigo;
    return {sql(order, selection, dados.Conexao.dialect()), {}};
}

void PersonListReport::defineLayout(ReportDefinition &report, Session &, const ReportParameters &) const
{
    report.setDocumentName(title);
    // Fourteen columns only fit across the page.
    report.setOrientation(PageOrientation::Landscape);
    CompanyHeader::addTo(report, title);
    const QString date = QStringLiteral("dd/MM/yyyy");
    // The fourteen widths add up to 284 mm.
    ListColumns::add(report, CompanyHeader::height,
                     {{QStringLiteral("Código"), QStringLiteral("Pessoa_ID"), 11, {}, Qt::AlignRight},
                      {QStringLiteral("Nome"), QStringLiteral("Nome"), 38},
                      {QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ/CPF"), 21},
                      {QStringLiteral("Insc. Est. / RG"), QStringLiteral("IE/RG"), 18},
                      {QStringLiteral("Endereço"), QStringLiteral("Endereco"), 32},
                      {QStringLiteral("Bairro"), QStringLiteral("Bairro"), 18},
                      {QStringLiteral("Cidade"), QStringLiteral("NomeCidade"), 26},
                      {QStringLiteral("CEP"), QStringLiteral("CEP"), 14},
                      {QStringLiteral("Nascto."), QStringLiteral("DataNascto"), 14, date},
                      {QStringLiteral("Data Cadastro"), QStringLiteral("DataCadastro"), 15, date},
                      {QStringLiteral("e-mail"), QStringLiteral("email"), 26},
                      {QStringLiteral("Telefone 1"), QStringLiteral("Fone1"), 17},
                      {QStringLiteral("Telefone 2"), QStringLiteral("Fone2"), 17},
                      {QStringLiteral("FAX"), QStringLiteral("Fax"), 17}},
                     6.5);
    ListColumns::addPrintedOn(report);
}

std::optional<ReportDocument> PersonListReport::run(Session &dados, Order order, Selection selection)
{
    ReportParameters parameters;
    parameters.ordem = order == Order::Nome ? QStringLiteral("nome") : QStringLiteral("codigo");
    // The reverse lookup of the same table; every Selection value has an entry, so tipo is always
    // set.
    for (const auto &[value, s] : selections) {
        if (s == selection)
            parameters.tipo = value;
    }
    return ReportRunner::run(PersonListReport(), dados, parameters).document;
}

} // namespace armavelo::reports
