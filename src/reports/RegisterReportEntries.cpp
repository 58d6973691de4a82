/*
 * Builds the catalog rows for the register listings. Products and people get the company flag and
 * their orderings, and people also get a selection list. Groups and sectors share a helper that
 * fills only the name, caption and factory. Each `create` lambda makes a new report object
 * whenever it is called, so runs share no report state.
 */
#include "NameListReport.h"
#include "PersonListReport.h"
#include "ProductListReport.h"
#include "ReportCatalog.h"

namespace armavelo::reports {

// The printouts of the register windows (they open from those windows, not from the menu).
QList<ReportEntry> registerReportEntries()
{
    ReportEntry produtos;
    produtos.name = QStringLiteral("produtos");
    produtos.caption = ProductListReport::title;
    produtos.company = true;
    // The second value of each pair is what ProductListReport::statement compares: "descricao"
    // gives description order and anything else gives reference order.
    produtos.orderings = {{QStringLiteral("Referência"), QStringLiteral("referencia")},
                          {QStringLiteral("Descrição"), QStringLiteral("descricao")}};
    produtos.create = [] { return std::make_unique<ProductListReport>(); };

    ReportEntry pessoas;
    pessoas.name = QStringLiteral("pessoas");
    pessoas.caption = PersonListReport::title;
    pessoas.company = true;
    pessoas.orderings = {{QStringLiteral("Código"), QStringLiteral("codigo")},
                         {QStringLiteral("Nome"), QStringLiteral("nome")}};
    pessoas.lists = {QStringLiteral("Seleção"),
                     QStringLiteral("selecao"),
                     {{QStringLiteral("Clientes"), QStringLiteral("clientes")},
                      {QStringLiteral("Fornecedores"), QStringLiteral("fornecedores")},
                      {QStringLiteral("Clientes e Fornecedores"), QStringLiteral("ambos")},
                      {QStringLiteral("Todos"), QStringLiteral("todos")}},
                     3};
    pessoas.create = [] { return std::make_unique<PersonListReport>(); };

    // Entries built by this helper leave orderings, lists and the company flag at their defaults.
    auto names = [](const char *name, const QString &caption, NameListReport::Kind kind) {
        ReportEntry entry;
        entry.name = QString::fromLatin1(name);
        entry.caption = caption;
        // `kind` is captured by value, so each factory keeps its own Kind after the helper
        // returns.
        entry.create = [kind] { return std::make_unique<NameListReport>(kind); };
        return entry;
    };
    // This order is kept in the catalog, after which the movement, stock and audit entries follow.
    return {produtos, pessoas, names("grupos", QStringLiteral("Relação de Grupos"), NameListReport::Kind::Grupos),
            names("setores", QStringLiteral("Relação de Setores"), NameListReport::Kind::Setores)};
}

} // namespace armavelo::reports
