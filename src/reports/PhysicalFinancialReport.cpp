/*
 * Prints the physical and financial movement of products for a period. statement sums quantities
 * and line values per product in one pass and derives the before-period figures in an inner select
 * over Produtos. An outer select aliased X adds the current stocks, and choosing one product
 * narrows both the sums and the product list. defineLayout sets a landscape page with two caption
 * rows, a product block and five quantity and five money columns, each with a total in the
 * summary.
 */
#include "PhysicalFinancialReport.h"

#include "CompanyHeader.h"
#include "ListColumns.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "StockReportFrame.h"
#include "app/Session.h"

namespace armavelo::reports {

namespace {

constexpr double fontSize = 7;
constexpr double lineHeight = 4.5;
constexpr double productWidth = 86;
constexpr double unitWidth = 10;
constexpr double quantityWidth = 16;
constexpr double moneyWidth = 21.6;

struct Column
{
    QString field;
    QString caption;
};

const QList<Column> quantityColumns{{QStringLiteral("EstFisAnt"), QStringLiteral("ESTOQUE ANTER.")},
                                    {QStringLiteral("EntFis"), QStringLiteral("ENTRAD.")},
                                    {QStringLiteral("DevFis"), QStringLiteral("DEVOL.")},
                                    {QStringLiteral("SaiFis"), QStringLiteral("SAÍDA")},
                                    {QStringLiteral("EstFisAtual"), QStringLiteral("ESTOQUE ATUAL")}};
const QList<Column> moneyColumns{{QStringLiteral("EstFinAnt"), QStringLiteral("ESTOQUE ANTER.")},
                                 {QStringLiteral("EntFin"), QStringLiteral("ENTRADA")},
                                 {QStringLiteral("DevFin"), QStringLiteral("DEVOL.")},
                                 {QStringLiteral("SaiFin"), QStringLiteral("SAÍDA")},
                                 {QStringLiteral("EstFinAtual"), QStringLiteral("ESTOQUE ATUAL")}};

} // namespace

ReportStatement PhysicalFinancialReport::statement(Session &dados, const ReportParameters &parameters) const
{
    ReportStatement s;
    const QString q = QStringLiteral("T.Quantidade");
    // T.Valor is summed only for returns and for entries within the period; other money columns
    // are quantity times P.Preco below. For example, 10 in and 3 out at 4, plus 6 of returns, give
    // EstFinAnt 10 x 4 + 6 - 3 x 4 = 34.
    const QString linePrice = QStringLiteral("T.Valor");
    // Builds a condition such as T.Antes = 0 AND T.Tipo = 'E' over the given measure, named by the
    // last argument.
    auto sum = [](int antes, const char *tipo, const QString &measure, const char *name) {
        return StockReportFrame::sumWhen(
            QStringLiteral("T.Antes = %1 AND T.Tipo = '%2'").arg(antes).arg(QLatin1String(tipo)), measure,
            QString::fromLatin1(name));
    };
    // Quantities and line-price values in one pass; the values at the present average cost are the
    // quantities times that cost.
    const QStringList sums{sum(1, "E", q, "EntFisAnt"),
                           sum(1, "D", q, "DevFisAnt"),
                           sum(1, "S", q, "SaiFisAnt"),
                           sum(0, "E", q, "EntFis"),
                           sum(0, "D", q, "DevFis"),
                           sum(0, "S", q, "SaiFis"),
                           sum(1, "D", linePrice, "DevFinAnt"),
                           sum(0, "E", linePrice, "EntFin"),
                           sum(0, "D", linePrice, "DevFin")};
    // One chosen product adds a condition to the sums and binds its id as :Prod; the outer WHERE
    // below reuses that binding, so only that product is listed.
    QStringList conditions;
    const bool oneProduct = StockReportFrame::chosen(parameters.produto);
    if (oneProduct) {
        conditions << QStringLiteral("I.Produto_ID = :Prod");
        s.values.insert(QStringLiteral("Prod"), parameters.produto);
    }
    // Current stocks are computed in an outer select because a column alias cannot be used in the
    // select list that defines it. For example, 7 before, 5 in, 2 returned and 4 out give
    // EstFisAtual 10.
    QStringList lines{
        QStringLiteral("SELECT X.*,"),
        QStringLiteral("X.EstFisAnt + X.EntFis + X.DevFis - X.SaiFis AS EstFisAtual,"),
        QStringLiteral("X.EstFinAnt + X.EntFin + X.DevFin - X.SaiFin AS EstFinAtual"),
        QStringLiteral("FROM (SELECT P.Produto_ID, P.Referencia, P.Descricao, P.Unidade,"),
        QStringLiteral("COALESCE(L.EntFisAnt, 0) + COALESCE(L.DevFisAnt, 0) - COALESCE(L.SaiFisAnt, 0) AS EstFisAnt,"),
        QStringLiteral("COALESCE(L.EntFis, 0) AS EntFis, COALESCE(L.DevFis, 0) AS DevFis, "
                       "COALESCE(L.SaiFis, 0) AS SaiFis,"),
        QStringLiteral("COALESCE(L.EntFisAnt * P.Preco, 0) + COALESCE(L.DevFinAnt, 0) - "
                       "COALESCE(L.SaiFisAnt * P.Preco, 0) AS EstFinAnt,"),
        QStringLiteral("COALESCE(L.EntFin, 0) AS EntFin, COALESCE(L.DevFin, 0) AS DevFin, "
                       "COALESCE(L.SaiFis * P.Preco, 0) AS SaiFin"),
        QStringLiteral("FROM Produtos P"),
        QStringLiteral("LEFT JOIN ") +
            StockReportFrame::periodSums(sums, conditions, parameters, s.values, !oneProduct) +
            QStringLiteral(" L ON L.Produto_ID = P.Produto_ID")};
    if (oneProduct)
        lines << QStringLiteral("WHERE P.Produto_ID = :Prod");
    // Ordering is applied to the outer alias X, with descricao as the default.
    lines << QStringLiteral(") X")
          << StockReportFrame::orderBy(dados.Conexao, parameters.ordem, QStringLiteral("descricao"),
                                       QStringLiteral("X"));
    s.sql = lines.join(QLatin1Char('\n'));
    return s;
}

void PhysicalFinancialReport::defineLayout(ReportDefinition &report, Session &,
                                           const ReportParameters &parameters) const
{
    report.setDocumentName(QStringLiteral("Movimentação por Produto"));
    report.setOrientation(PageOrientation::Landscape);
    CompanyHeader::addTo(
        report, QStringLiteral("Relatório de Movimentação Física/Financeira de %1 até %2")
                    .arg(StockReportFrame::dateText(parameters.inicio), StockReportFrame::dateText(parameters.fim)));
    const double width = report.bodyWidth();
    // The page number goes to the footer, beside the print date.
    report.item(QStringLiteral("sysPagina"))->setVisible(false);
    ListColumns::addPrintedOn(report);
    report.pageFooter()
        .addSystem(QStringLiteral("sysPaginaRodape"), SystemValue::PageNofM, {width - 40, 1.5, 40, 4})
        .setText(QStringLiteral("Página %1 de %2"))
        .setFontSize(8)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ReportBand &header = report.pageHeader();
    ReportBand &detail = report.detail();
    ReportBand &summary = report.summary();
    // The group headings take the first 4.5 mm, the individual captions the 9 mm below, so the
    // header is top + 15 mm tall.
    const double top = CompanyHeader::height;
    const double captionsTop = top + lineHeight;
    // The column captions take two lines, so that "ESTOQUE ANTER." fits its narrow column.
    const double captionsHeight = 2 * lineHeight;
    header.setHeight(captionsTop + captionsHeight + 1.5);
    detail.setHeight(lineHeight);
    summary.setHeight(lineHeight + 2);
    // Each caption is a centred bold label inside a box of the same rect, named box plus the
    // label's name without cap: capProduto gets boxProduto.
    const auto caption = [&](const QString &name, const QString &text, const QRectF &rect) {
        header.addLabel(name, text, rect).setFontSize(fontSize).setBold(true).setAlignment(Qt::AlignCenter);
        header.addBox(QStringLiteral("box") + name.mid(3), rect);
    };
    // PRODUTO and UN span both caption rows, 13.5 mm tall, while the two group headings cover only
    // the first row above their five columns.
    caption(QStringLiteral("capProduto"), QStringLiteral("PRODUTO"),
            {0, top, productWidth, lineHeight + captionsHeight});
    caption(QStringLiteral("capUnidade"), QStringLiteral("UN"),
            {productWidth, top, unitWidth, lineHeight + captionsHeight});
    const double physicalLeft = productWidth + unitWidth;
    // The physical block starts at 96 mm and takes 5 x 16 = 80 mm, so the financial block starts
    // at 176 mm and takes the rest of the body.
    const double financialLeft = physicalLeft + 5 * quantityWidth;
    caption(QStringLiteral("capFisica"), QStringLiteral("MOVIMENTAÇÃO FÍSICA"),
            {physicalLeft, top, 5 * quantityWidth, lineHeight});
    caption(QStringLiteral("capFinanceira"), QStringLiteral("MOVIMENTAÇÃO FINANCEIRA (R$)"),
            {financialLeft, top, width - financialLeft, lineHeight});

    const auto field = [&](const QString &name, double left, double columnWidth, const QString &format,
                           Qt::Alignment alignment) {
        // Fields are inset 0.5 mm on each side so their text stays inside the column edges.
        detail.addField(QStringLiteral("fld") + name, name, {left + 0.5, 0, columnWidth - 1, lineHeight}, format)
            .setFontSize(fontSize)
            .setAlignment(alignment | Qt::AlignVCenter);
    };
    // Reference and description share the 86 mm product column as 22 mm and 64 mm.
    field(QStringLiteral("Referencia"), 0, 22, {}, Qt::AlignLeft);
    field(QStringLiteral("Descricao"), 22, productWidth - 22, {}, Qt::AlignLeft);
    field(QStringLiteral("Unidade"), productWidth, unitWidth, {}, Qt::AlignCenter);
    summary.addLine(QStringLiteral("linTotais"), {0, 0.5}, {width, 0.5});
    summary.addLabel(QStringLiteral("lblTotais"), QStringLiteral("TOTAIS"), {0, 1.5, physicalLeft - 1, lineHeight})
        .setFontSize(fontSize)
        .setBold(true);
    const auto numberColumns = [&](const QList<Column> &columns, double left, double columnWidth,
                                   const QString &format) {
        for (const Column &c : columns) {
            // Each number column gets its wrapped caption in the second caption row, its detail
            // field and a bold sum at the same left and width in the summary.
            caption(QStringLiteral("cap") + c.field, c.caption, {left, captionsTop, columnWidth, captionsHeight});
            header.item(QStringLiteral("cap") + c.field)->setWordWrap(true);
            field(c.field, left, columnWidth, format, Qt::AlignRight);
            summary
                .addSum(QStringLiteral("sum") + c.field, c.field, {left + 0.5, 1.5, columnWidth - 1, lineHeight},
                        format)
                .setFontSize(fontSize)
                .setBold(true)
                .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            left += columnWidth;
        }
    };
    numberColumns(quantityColumns, physicalLeft, quantityWidth, ReportFormats::quantity);
    // The money columns split what the financial block leaves: with a 284 mm body each would be
    // (284 - 176) / 5 = 21.6 mm.
    numberColumns(moneyColumns, financialLeft, (width - financialLeft) / 5, ReportFormats::money);
}

} // namespace armavelo::reports
