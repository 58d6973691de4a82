#include "MovementByPersonProductReport.h"
#include "MovementByPersonReport.h"
#include "MovementByProductReport.h"
#include "MovementByTypeReport.h"
#include "ReportCatalog.h"

namespace armavelo::reports {

namespace {

// Each choice pairs the caption shown with the value passed as the ordering parameter.
const ReportChoice descricao{QStringLiteral("Descrição"), QStringLiteral("descricao")};
const ReportChoice data{QStringLiteral("Data"), QStringLiteral("data")};
const ReportChoice referencia{QStringLiteral("Referência"), QStringLiteral("referencia")};

ReportEntry movementEntry(const char *name, const char *menu, const char *window, const QString &caption,
                          const QString &file, int heightWith, int heightWithout)
{
    ReportEntry e;
    e.name = QString::fromLatin1(name);
    e.menuName = QString::fromLatin1(menu);
    e.windowName = QString::fromLatin1(window);
    e.caption = caption;
    e.proposedFileName = file;
    e.heightWithCompany = heightWith;
    e.heightWithoutCompany = heightWithout;
    // Every movement report asks for a company and requires a period.
    e.company = true;
    e.period = true;
    e.periodRequired = true;
    return e;
}

} // namespace

// The movement reports of the "&Relatórios" menu.
QList<ReportEntry> movementReportEntries()
{
    ReportEntry byType = movementEntry("movimentacao", "ProdutosVendidosnoperodo1", "TfrmRelMovimentacao",
                                       QStringLiteral("Relatório de Movimentação de Produtos"),
                                       QStringLiteral("Relatório de Movimentação"), 432, 360);
    byType.group = true;
    byType.orderings = {descricao, data, referencia};
    // These values match MovementByTypeReport::tipo(), which treats any value other than "entrada"
    // or "saida" as all types.
    byType.types = {QStringLiteral("Tipo"),
                    QStringLiteral("tipo"),
                    {{QStringLiteral("&Entrada"), QStringLiteral("entrada")},
                     {QStringLiteral("&Saída"), QStringLiteral("saida")},
                     {QStringLiteral("&Todos"), QStringLiteral("todos")}},
                    2};
    // "ultima-impressao" is the option MovementByTypeReport checks in lastPrintoutMark, statement
    // and defineLayout.
    byType.flags = {{QStringLiteral("Última Impressão"), QStringLiteral("ultima-impressao"), true,
                     QStringLiteral("Período Selecionado"), true}};
    // Each call to create builds a new report object owned by the returned unique_ptr.
    byType.create = [] { return std::make_unique<MovementByTypeReport>(); };

    ReportEntry byProduct = movementEntry("mov-produto", "MovimentaoporProduto1", "TfrmRelMovProd",
                                          QStringLiteral("Relatório de Movimentação por Produto"),
                                          QStringLiteral("Movimentação por Produto"), 344, 268);
    byProduct.product = true;
    // Only reference and description are offered, because the product report's statement turns any
    // other ordering into reference.
    byProduct.orderings = {referencia, descricao};
    byProduct.create = [] { return std::make_unique<MovementByProductReport>(); };

    ReportEntry byPerson = movementEntry("mov-pessoa", "MovimentaoporClientesFornecedores1", "TfrmRelMovCliFor",
                                         QStringLiteral("Movimentação de Produtos por Cliente/Fornecedor"),
                                         QStringLiteral("Movimentação Clientes-Fornecedores"), 391, 316);
    byPerson.group = true;
    byPerson.person = true;
    byPerson.orderings = {descricao, data, referencia};
    byPerson.create = [] { return std::make_unique<MovementByPersonReport>(); };

    ReportEntry byPersonProduct =
        movementEntry("mov-pessoa-produto", "MovimentaoPorCliForeProdutos1", "TfrmRelMovCliForProd",
                      QStringLiteral("Movimentação por Cliente/Fornecedor e Produtos"),
                      QStringLiteral("Movimentação Clientes-Fornecedores por Produto"), 405, 331);
    byPersonProduct.product = true;
    byPersonProduct.productFollowsTyping = false;
    byPersonProduct.person = true;
    byPersonProduct.lists = {QStringLiteral("Listar"),
                             QStringLiteral("lista"),
                             {{QStringLiteral("Fornecedores"), QStringLiteral("fornecedores")},
                              {QStringLiteral("Clientes"), QStringLiteral("clientes")},
                              {QStringLiteral("Todos"), QStringLiteral("todos")}},
                             2};
    byPersonProduct.create = [] { return std::make_unique<MovementByPersonProductReport>(); };

    return {byType, byProduct, byPerson, byPersonProduct};
}

} // namespace armavelo::reports
