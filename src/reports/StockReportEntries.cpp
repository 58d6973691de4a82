/*
 * Describes the four stock reports the catalog offers. Each entry has its names and captions, the
 * two heights given with and without the company, the choices it asks for (company, group, period,
 * product, orderings, kinds and flags) and a create function. The choice values are the strings
 * the reports compare their parameters against, so an entry and its report must agree on them.
 */
#include "MovementSummaryReport.h"
#include "PhysicalFinancialReport.h"
#include "ReportCatalog.h"
#include "StockCostReport.h"
#include "StockListReport.h"

namespace armavelo::reports {

namespace {

// Shared by the entries; the second string is the ordem value, and StockListReport orders by
// reference only when it is "referencia".
const ReportChoice porReferencia{QStringLiteral("Referência"), QStringLiteral("referencia")};
const ReportChoice porDescricao{QStringLiteral("Descrição"), QStringLiteral("descricao")};

} // namespace

// The stock position reports.
QList<ReportEntry> stockReportEntries()
{
    ReportEntry estoque;
    estoque.name = QStringLiteral("estoque");
    estoque.menuName = QStringLiteral("RelaodeProdutos1");
    estoque.windowName = QStringLiteral("TfrmRelProdutos");
    estoque.caption = QStringLiteral("Relação de Produtos");
    estoque.proposedFileName = QStringLiteral("Relação de Produtos");
    estoque.heightWithCompany = 339;
    estoque.heightWithoutCompany = 286;
    estoque.company = true;
    estoque.group = true;
    // StockListReport orders by description for any ordem other than referencia.
    estoque.orderings = {porDescricao, porReferencia};
    // The values are StockListReport's constants, so its tipo() recognizes them; any other value
    // would list the current stock.
    estoque.types = {QStringLiteral("Tipo"),
                     QStringLiteral("tipo"),
                     {{QStringLiteral("Abaixo da Quantidade Mínima (Quantidade < Quantidade Mínima)"),
                       StockListReport::abaixoMinimo},
                      {QStringLiteral("Sem Estoque (Quantidade ≤ 0)"), StockListReport::semEstoque},
                      {QStringLiteral("Estoque Atual (Quantidade)"), StockListReport::atual}},
                     2};
    ReportFlag ultimaEntrada;
    ultimaEntrada.caption = QStringLiteral("Inform. da última entrada");
    ultimaEntrada.flag = StockListReport::ultimaEntrada;
    // Offered only with the below-minimum kind, the one case in which showsLastEntry honours it.
    ultimaEntrada.onlyWithType = StockListReport::abaixoMinimo;
    estoque.flags = {ultimaEntrada};
    // Each call makes a new report object, which the caller owns through the unique_ptr.
    estoque.create = [] { return std::make_unique<StockListReport>(); };

    ReportEntry custo;
    custo.name = QStringLiteral("custo");
    custo.menuName = QStringLiteral("RelaodeProdutoscomCusto1");
    custo.windowName = QStringLiteral("TfrmRelCustoProdutos");
    custo.caption = QStringLiteral("Relação de Custo x Estoque no Período");
    custo.proposedFileName = QStringLiteral("Custo Produtos");
    custo.heightWithCompany = 339;
    custo.heightWithoutCompany = 261;
    custo.company = true;
    custo.group = true;
    custo.period = true;
    // Matches hasPeriod: while a date is left empty, the cost report counts every movement.
    custo.periodStartsEmpty = true;
    // Reference comes first here, the order StockCostReport's own comment gives as default.
    custo.orderings = {porReferencia, porDescricao};
    custo.create = [] { return std::make_unique<StockCostReport>(); };

    ReportEntry resumo;
    resumo.name = QStringLiteral("resumo");
    resumo.menuName = QStringLiteral("ResumodaMovimentaodeProdutos1");
    resumo.windowName = QStringLiteral("TfrmRelResumoMovimentacao");
    resumo.caption = QStringLiteral("Resumo da Movimentação de Produtos");
    resumo.proposedFileName = QStringLiteral("Movimentação por Produto");
    resumo.heightWithCompany = 337;
    resumo.heightWithoutCompany = 258;
    resumo.company = true;
    resumo.group = true;
    resumo.period = true;
    resumo.periodRequired = true;
    resumo.orderings = {porReferencia, porDescricao};
    resumo.create = [] { return std::make_unique<MovementSummaryReport>(); };

    ReportEntry fisicoFinanceiro;
    fisicoFinanceiro.name = QStringLiteral("fisico-financeiro");
    fisicoFinanceiro.menuName = QStringLiteral("RelaodeMovimentaoFsicaeFinanceira1");
    fisicoFinanceiro.windowName = QStringLiteral("TfrmRelMovFisFinProd");
    fisicoFinanceiro.caption = QStringLiteral("Relatório de Movimentação Física/Financeira");
    fisicoFinanceiro.proposedFileName = QStringLiteral("Movimentação por Produto");
    fisicoFinanceiro.heightWithCompany = 300;
    fisicoFinanceiro.heightWithoutCompany = 236;
    fisicoFinanceiro.company = true;
    fisicoFinanceiro.period = true;
    fisicoFinanceiro.periodRequired = true;
    fisicoFinanceiro.product = true;
    // Uses its own caption for the description order but the same "descricao" value; this entry
    // asks for a product and, unlike the others, sets no group.
    fisicoFinanceiro.orderings = {{QStringLiteral("Descrição do Produto"), QStringLiteral("descricao")}, porReferencia};
    fisicoFinanceiro.create = [] { return std::make_unique<PhysicalFinancialReport>(); };

    return {estoque, custo, resumo, fisicoFinanceiro};
}

} // namespace armavelo::reports
