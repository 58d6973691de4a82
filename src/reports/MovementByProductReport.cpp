/*
 * Builds the movement-by-product report. statement() writes one SQL query that returns each
 * product's movements in the period, each row carrying that product's stock from before the
 * period. defineLayout() groups these rows by Produto_ID and prints, for each product, a header,
 * one detail line per row and a footer with the previous stock, the signed totals and the
 * resulting balance. The grouping depends on the query returning each product's rows together.
 */
#include "MovementByProductReport.h"

#include "CompanyHeader.h"
#include "MovementReportLayout.h"
#include "ReportContext.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "app/Session.h"

namespace armavelo::reports {

// Any ordem other than "descricao" becomes "referencia". A "data" ordering would put M.Data first
// and split one product's rows across several grpProduto groups.
ReportStatement MovementByProductReport::statement(Session &dados, const ReportParameters &p) const
{
    // Ini and Fim are always bound, because the period filter and the previous-balance subquery
    // (dates before Ini) both use them.
    QVariantMap values{{QStringLiteral("Ini"), p.inicio}, {QStringLiteral("Fim"), p.fim}};
    QString previousFilter;
    QString filter;
    // Each chosen filter is added twice, to the subquery and to the main query, so the previous
    // stock counts the same product and company as the listed rows. With no company chosen, it
    // sums over all companies.
    if (!p.produto.isNull()) {
        previousFilter += QStringLiteral(" AND I2.Produto_ID = :Prod");
        filter += QStringLiteral("\nAND PR.Produto_ID = :Prod");
        values.insert(QStringLiteral("Prod"), p.produto);
    }
    if (!p.empresa.isNull()) {
        previousFilter += QStringLiteral(" AND M2.Empresa_ID = :Emp");
        filter += QStringLiteral("\nAND M.Empresa_ID = :Emp");
        values.insert(QStringLiteral("Emp"), p.empresa);
    }
    // Rows that share product, company, date, type, reference, description, person name and
    // document merge into one, with their quantities summed. S.SaldoAnterior has a single value
    // per product and is grouped only because it is selected. A product with no earlier lines
    // finds no S row, and COALESCE makes its balance 0.
    const QStringList lines{
        QStringLiteral("SELECT M.Empresa_ID, I.Produto_ID, M.Data, M.Tipo, PR.Referencia, PR.Descricao, "
                       "SUM(I.Quantidade) AS Qtd, P.Nome, M.Documento, COALESCE(S.SaldoAnterior, 0) AS SaldoAnt FROM"),
        // A movement without a party is listed with an empty one, as its previous balance counts it.
        QStringLiteral("(( Movimentacoes M LEFT JOIN Pessoas P ON P.Pessoa_ID = M.Pessoa_ID)"),
        QStringLiteral("LEFT JOIN ItensMovimentacoes I ON I.Movimentacao_ID = M.Movimentacao_ID)"),
        QStringLiteral("LEFT JOIN Produtos PR ON I.Produto_ID = PR.Produto_ID"),
        // Every product's stock before the period, in one pass over the earlier lines. Grouping by the
        // cast key keeps the engine from walking the lines through the product index (one random
        // read per line); the main grouping starts with the product so the date index drives it.
        QStringLiteral("LEFT JOIN (SELECT CAST(I2.Produto_ID AS INTEGER) AS Produto_ID, SUM(CASE WHEN M2.Tipo = 'E' OR "
                       "M2.Tipo = 'D' THEN "
                       "I2.Quantidade WHEN M2.Tipo = 'S' THEN -I2.Quantidade ELSE 0 END) AS SaldoAnterior"),
        QStringLiteral(
            "FROM ItensMovimentacoes I2 INNER JOIN Movimentacoes M2 ON M2.Movimentacao_ID = I2.Movimentacao_ID"),
        QStringLiteral("WHERE M2.Data < :Ini") + previousFilter,
        QStringLiteral("GROUP BY CAST(I2.Produto_ID AS INTEGER)) S ON S.Produto_ID = I.Produto_ID"),
        QStringLiteral("WHERE M.Data BETWEEN :Ini AND :Fim") + filter,
        QStringLiteral("GROUP BY I.Produto_ID, M.Empresa_ID, M.Data, M.Tipo, PR.Referencia, PR.Descricao, P.Nome, "
                       "M.Documento, S.SaldoAnterior"),
        MovementReportLayout::orderBy(dados.Conexao.dialect(),
                                      p.ordem == QLatin1String("descricao") ? p.ordem : QStringLiteral("referencia"),
                                      QStringLiteral("I.Produto_ID"))};
    // The statement is the lines joined by newlines. values holds only the names the text uses:
    // Ini and Fim, plus Prod and Emp when chosen.
    return {lines.join(QLatin1Char('\n')), values};
}

void MovementByProductReport::defineLayout(ReportDefinition &report, Session &, const ReportParameters &p) const
{
    using L = MovementReportLayout;
    L::addFrame(report, L::title(QStringLiteral("Relatório de Movimentação por Produto"), p));
    report.pageHeader().setHeight(CompanyHeader::height);

    ReportGroup &group = report.addGroup(QStringLiteral("grpProduto"), QStringLiteral("Produto_ID"));
    ReportBand &header = group.header();
    // The box starts at 1 and is line+1 = 5.5 high, so it encloses the reference and description
    // labels and fields placed at 1.5.
    header.addBox(QStringLiteral("boxProduto"), {0, 1, report.bodyWidth(), L::line + 1});
    L::addLabelled(header, QStringLiteral("Referencia"), QStringLiteral("Referência"), 1, 1.5, 20, 0);
    header.addField(QStringLiteral("fldReferencia"), QStringLiteral("Referencia"), {21, 1.5, 30, L::line})
        .setFontSize(L::fontSize);
    L::addLabelled(header, QStringLiteral("Descricao"), QStringLiteral("Descrição"), 55, 1.5, 20, 0);
    header.addField(QStringLiteral("fldDescricao"), QStringLiteral("Descricao"), {75, 1.5, 120, L::line})
        .setFontSize(L::fontSize);
    const QList<ListColumn> columns{
        {QStringLiteral("Data"), QStringLiteral("Data"), 22, QStringLiteral("dd/MM/yyyy")},
        {QStringLiteral("Req./NF"), QStringLiteral("Documento"), 30},
        {QStringLiteral("Tipo"), QStringLiteral("Tipo"), 12},
        {QStringLiteral("Cliente/Fornecedor"), QStringLiteral("Nome"), 90},
        {QStringLiteral("Qtde"), QStringLiteral("Qtd"), 22, ReportFormats::quantity, Qt::AlignRight}};
    // Captions sit at line+3 = 7.5, below the box, which ends at 6.5. addCaptions grows the header
    // to 7.5+4.5+1 = 13 and draws the underline at 12.5.
    L::addCaptions(header, L::line + 3, columns, QStringLiteral("cap"));
    L::addFields(report.detail(), 0, columns);

    // Quantities are kept exactly (to the hundredth a quantity has), never rounded per row.
    auto signedVariable = [&](const char *name, const QString &plus, const QString &minus) {
        // Each variable restarts with every product and adds or subtracts the row's Qtd according
        // to its Tipo.
        report.addVariable(QString::fromLatin1(name), VariableType::Currency)
            .setReset(ResetPoint::Group, group.name())
            .setCalculation([plus, minus](ReportVariable &v, const ReportContext &c) {
                L::signedSum(v, c.value(QStringLiteral("Tipo")).toString(), c.value(QStringLiteral("Qtd")).toDouble(),
                             plus, minus);
            });
    };
    // E and D add and S subtracts. With an entry of 5, a return of 2 and an exit of 3,
    // varMovimento ends at 4. Other codes leave it unchanged.
    signedVariable("varMovimento", QStringLiteral("ED"), QStringLiteral("S"));
    signedVariable("varEntradas", QStringLiteral("E"), {});
    signedVariable("varDevolucoes", QStringLiteral("D"), {});
    signedVariable("varSaidas", {}, QStringLiteral("S"));
    report.addVariable(QStringLiteral("varTotal"), VariableType::Currency)
        .setReset(ResetPoint::Group, group.name())
        .setCalculation([](ReportVariable &v, const ReportContext &c) {
            // This uses setValue rather than add, because SaldoAnt repeats on every row of a
            // product and must count once. A previous stock of 10 and a varMovimento of 4 give 14.
            v.setValue(c.value(QStringLiteral("SaldoAnt")).toDouble() +
                       c.variable(QStringLiteral("varMovimento"))->toDouble());
        });

    ReportBand &footer = group.footer();
    footer.addLine(QStringLiteral("linTotais"), {0, 0.5}, {report.bodyWidth(), 0.5});
    double left = 0;
    // Each total is a bold caption 20 wide followed by a value 15 wide, and the next pair starts
    // 39 further on, leaving 4 between them. The five pairs start at 0, 39, 78, 117 and 156.
    auto total = [&](const QString &name, const QString &caption, const QString &source, bool field) {
        // Each value ends a few millimetres before the next caption, so it reads as its own.
        L::addLabelled(footer, name, caption, left, 1, 20, 0);
        const QRectF rect{left + 20, 1, 15, L::line};
        ReportItem &value =
            field ? footer.addField(QStringLiteral("fld") + name, source, rect, ReportFormats::quantity)
                  : footer.addVariable(QStringLiteral("var") + name, source, rect, ReportFormats::quantity);
        value.setFontSize(L::fontSize).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        left += 39;
    };
    // The previous stock is read from the row as a field; the other four totals come from the
    // group variables above.
    total(QStringLiteral("SaldoAnt"), QStringLiteral("Estoq. Anter."), QStringLiteral("SaldoAnt"), true);
    total(QStringLiteral("Entradas"), QStringLiteral("Tot. Ent."), QStringLiteral("varEntradas"), false);
    total(QStringLiteral("Devolucoes"), QStringLiteral("Tot. Dev."), QStringLiteral("varDevolucoes"), false);
    total(QStringLiteral("Saidas"), QStringLiteral("Tot. Saídas"), QStringLiteral("varSaidas"), false);
    total(QStringLiteral("Total"), QStringLiteral("Total"), QStringLiteral("varTotal"), false);
    footer.setHeight(L::line + 3);
}

} // namespace armavelo::reports
