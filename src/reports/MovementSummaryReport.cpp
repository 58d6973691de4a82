/*
 * Builds the product movement summary. statement makes conditional sums over the stock rows, split
 * by the T.Antes flag into before the period and within it, and passes them with the select list
 * to StockReportFrame::productsWithSums, which writes the SQL and fills the bound values.
 * defineLayout puts the period's dates in the title and lays one column per selected field under
 * the company header.
 */
#include "MovementSummaryReport.h"

#include "CompanyHeader.h"
#include "ListColumns.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "StockReportFrame.h"
#include "app/Session.h"

namespace armavelo::reports {

ReportStatement MovementSummaryReport::statement(Session &dados, const ReportParameters &parameters) const
{
    ReportStatement s;
    // Each sum is tagged by T.Antes, so the same rows feed the balance before the period (1) and
    // the period's own columns (0). Before the period, entries and returns share one sum because
    // only their difference with exits is shown.
    const QString before = QStringLiteral("T.Antes = 1 AND ");
    const QString within = QStringLiteral("T.Antes = 0 AND ");
    const QString q = QStringLiteral("T.Quantidade");
    const QStringList sums{
        StockReportFrame::sumWhen(before + QStringLiteral("T.Tipo IN ('E', 'D')"), q, QStringLiteral("AntEntradas")),
        StockReportFrame::sumWhen(before + QStringLiteral("T.Tipo = 'S'"), q, QStringLiteral("AntSaidas")),
        StockReportFrame::sumWhen(within + QStringLiteral("T.Tipo = 'E'"), q, QStringLiteral("Entradas")),
        StockReportFrame::sumWhen(within + QStringLiteral("T.Tipo = 'D'"), q, QStringLiteral("Devolucoes")),
        StockReportFrame::sumWhen(within + QStringLiteral("T.Tipo = 'S'"), q, QStringLiteral("Saidas"))};
    // A product with no matching sums gets nulls here, which COALESCE turns into 0, so its balance
    // prints as 0.
    const QString previous = QStringLiteral("(COALESCE(L.AntEntradas, 0) - COALESCE(L.AntSaidas, 0))");
    // Total repeats the previous-balance expression because a select alias cannot be reused in the
    // same select list. For example, 10 in and 3 out before the period, then 5 entries, 2 returns
    // and 4 exits, give SaldoAnterior 7 and Total 10.
    const QStringList select{
        QStringLiteral("SELECT P.Produto_ID, P.Referencia, P.Descricao, P.Unidade, P.Grupo_ID,"),
        previous + QStringLiteral(" AS SaldoAnterior,"),
        QStringLiteral("COALESCE(L.Entradas, 0) AS Entradas, COALESCE(L.Devolucoes, 0) AS Devolucoes,"),
        QStringLiteral("COALESCE(L.Saidas, 0) AS Saidas,"),
        previous + QStringLiteral(" + COALESCE(L.Entradas, 0) + COALESCE(L.Devolucoes, 0) - COALESCE(L.Saidas, 0) "
                                  "AS Total")};
    s.sql = StockReportFrame::productsWithSums(select, sums, {}, parameters, s.values, dados.Conexao,
                                               QStringLiteral("referencia"), true);
    return s;
}

void MovementSummaryReport::defineLayout(ReportDefinition &report, Session &, const ReportParameters &parameters) const
{
    report.setDocumentName(QStringLiteral("Movimentação por Produto"));
    CompanyHeader::addTo(
        report, QStringLiteral("Resumo da Movimentação de Produto no período de %1 até %2")
                    .arg(StockReportFrame::dateText(parameters.inicio), StockReportFrame::dateText(parameters.fim)));
    const QString &number = ReportFormats::quantity;
    // The fixed columns take 28 + 5 x 22 = 138 mm, so the description gets whatever the body width
    // leaves.
    ListColumns::add(report, CompanyHeader::height,
                     {{QStringLiteral("Referência"), QStringLiteral("Referencia"), 28},
                      {QStringLiteral("Descrição"), QStringLiteral("Descricao"), report.bodyWidth() - 138},
                      {QStringLiteral("Anterior"), QStringLiteral("SaldoAnterior"), 22, number, Qt::AlignRight},
                      {QStringLiteral("Entradas"), QStringLiteral("Entradas"), 22, number, Qt::AlignRight},
                      {QStringLiteral("Devoluç."), QStringLiteral("Devolucoes"), 22, number, Qt::AlignRight},
                      {QStringLiteral("Saídas"), QStringLiteral("Saidas"), 22, number, Qt::AlignRight},
                      {QStringLiteral("Total"), QStringLiteral("Total"), 22, number, Qt::AlignRight}});
}

} // namespace armavelo::reports
