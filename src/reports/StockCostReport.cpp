/*
 * Builds the cost report's query and layout: each product's entries minus exits, within the period
 * when both dates are set, times its price, listed in columns under the company header with a
 * total at the end. StockReportFrame helpers put together the SQL and its bound values, and the
 * layout takes its price format from the session.
 */
#include "StockCostReport.h"

#include "CompanyHeader.h"
#include "ListColumns.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "StockReportFrame.h"
#include "app/Session.h"

namespace armavelo::reports {

namespace {

// A product with no movement has NULL sums from the joined ledger, so COALESCE makes its quantity
// 0, and its Total 0, instead of NULL.
const QString quantity = QStringLiteral("(COALESCE(L.Entradas, 0) - COALESCE(L.Saidas, 0))");

} // namespace

bool StockCostReport::hasPeriod(const ReportParameters &parameters)
{
    // With only one date valid, no date condition is added and all movements count.
    return parameters.inicio.isValid() && parameters.fim.isValid();
}

QString StockCostReport::emptyMessage() const
{
    return QStringLiteral("Não existem registros para os parâmetros informados!");
}

ReportStatement StockCostReport::statement(Session &dados, const ReportParameters &parameters) const
{
    ReportStatement s;
    // Only entries (E) and exits (S) count; other movement types add to neither sum.
    QStringList conditions{QStringLiteral("M.Tipo IN ('E', 'S')")};
    if (hasPeriod(parameters)) {
        conditions << QStringLiteral("M.Data BETWEEN :Ini AND :Fim");
        // The keys match the :Ini and :Fim placeholders of the condition above.
        s.values.insert(QStringLiteral("Ini"), parameters.inicio);
        s.values.insert(QStringLiteral("Fim"), parameters.fim);
    }
    const QStringList sums{StockReportFrame::sumWhen(QStringLiteral("M.Tipo = 'E'"), QStringLiteral("I.Quantidade"),
                                                     QStringLiteral("Entradas")),
                           StockReportFrame::sumWhen(QStringLiteral("M.Tipo = 'S'"), QStringLiteral("I.Quantidade"),
                                                     QStringLiteral("Saidas"))};
    // Qtd and Total use the same expression, so Total is Qtd times P.Preco: 3 units at 12.50 give
    // 37.50.
    const QStringList select{
        QStringLiteral("SELECT P.Produto_ID, P.Referencia, P.Descricao, P.Unidade, %1 AS Qtd, P.Preco,").arg(quantity),
        QStringLiteral("%1 * P.Preco AS Total").arg(quantity)};
    s.sql = StockReportFrame::productsWithSums(select, sums, conditions, parameters, s.values, dados.Conexao,
                                               QStringLiteral("referencia"));
    return s;
}

void StockCostReport::defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &) const
{
    report.setDocumentName(QStringLiteral("Custo Produtos"));
    CompanyHeader::addTo(report, QStringLiteral("Relação de Custo dos Produtos"));
    // Cost and total in the configured decimals, grouped in thousands as every figure of the reports.
    const QString configured = ReportFormats::price(dados);
    const double width = report.bodyWidth();
    // The fixed widths add up to 124 (30 + 12 + 24 + 26 + 32), so Descrição takes what the body
    // leaves: 66 of a 190 body.
    ListColumns::add(report, CompanyHeader::height,
                     {{QStringLiteral("Referência"), QStringLiteral("Referencia"), 30},
                      {QStringLiteral("Descrição"), QStringLiteral("Descricao"), width - 124},
                      {QStringLiteral("Unid."), QStringLiteral("Unidade"), 12},
                      {QStringLiteral("Qtd"), QStringLiteral("Qtd"), 24, ReportFormats::quantity, Qt::AlignRight},
                      {QStringLiteral("Custo"), QStringLiteral("Preco"), 26, configured, Qt::AlignRight},
                      {QStringLiteral("Total"), QStringLiteral("Total"), 32, configured, Qt::AlignRight}});
    ReportBand &summary = report.summary();
    summary.setHeight(7);
    summary.addLine(QStringLiteral("linTotal"), {width - 60, 0.5}, {width, 0.5});
    // The label runs from width - 80 to width - 50, where the sum's box begins, and the line above
    // covers the last 60 units.
    summary.addLabel(QStringLiteral("lblTotal"), QStringLiteral("TOTAL:"), {width - 80, 1.5, 30, 4.5})
        .setFontSize(8)
        .setBold(true)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Sums the Total field of the rows, printed in the money format rather than the configured
    // price decimals.
    summary
        .addSum(QStringLiteral("sumTotal"), QStringLiteral("Total"), {width - 50, 1.5, 49, 4.5}, ReportFormats::money)
        .setFontSize(8)
        .setBold(true)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace armavelo::reports
