/*
 * Builds the movement report by type. tipo() maps the "tipo" parameter to entries, exits or all,
 * and both statement() and defineLayout() branch on that result. The query returns one row per
 * movement, product and unit price, limited either to the period or, with the "ultima-impressao"
 * option, to the LastPrintoutMark condition instead of dates. The layout prints the rows under
 * captions in the page header. For entries or exits only, it adds running totals in the page
 * footer and grand totals in the summary.
 */
#include "MovementByTypeReport.h"

#include "CompanyHeader.h"
#include "MovementReportLayout.h"
#include "ReportContext.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "app/Session.h"

namespace armavelo::reports {

// Any value other than "entrada" or "saida", including an empty one, means all types.
LastPrintoutMark::Tipo MovementByTypeReport::tipo(const ReportParameters &parameters)
{
    return parameters.tipo == QLatin1String("entrada") ? LastPrintoutMark::Tipo::Entrada
           : parameters.tipo == QLatin1String("saida") ? LastPrintoutMark::Tipo::Saida
                                                       : LastPrintoutMark::Tipo::Todos;
}

// Without the option, no mark is reported. With it, the mark uses the same type the query filters
// on.
std::optional<LastPrintoutMark::Tipo> MovementByTypeReport::lastPrintoutMark(const ReportParameters &parameters) const
{
    if (!parameters.hasOption(QStringLiteral("ultima-impressao")))
        return std::nullopt;
    return tipo(parameters);
}

ReportStatement MovementByTypeReport::statement(Session &dados, const ReportParameters &p) const
{
    // "PR.Descricao IS NOT NULL" drops lines whose product has no description or was not matched
    // by the join. It also opens the WHERE clause, so every later condition starts with AND.
    QStringList lines{
        QStringLiteral("SELECT M.Movimentacao_ID, M.Data, M.Tipo, PR.Referencia, PR.Descricao,"),
        QStringLiteral("SUM(IM.Quantidade) AS Qtd, IM.Preco, SUM(IM.Quantidade * IM.Preco) AS Valor, P.Nome, "
                       "M.Documento FROM "),
        QStringLiteral(
            "( ( ItensMovimentacoes IM LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID)"),
        QStringLiteral("LEFT JOIN Pessoas P ON M.Pessoa_ID = P.Pessoa_ID)"),
        QStringLiteral("LEFT JOIN Produtos PR ON PR.Produto_ID = IM.Produto_ID"),
        QStringLiteral("WHERE PR.Descricao IS NOT NULL")};
    QVariantMap values;
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND M.Empresa_ID = :Emp"), QStringLiteral("Emp"),
                                    p.empresa);
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND PR.Grupo_ID = :Grup"), QStringLiteral("Grup"),
                                    p.grupo);
    const bool afterMark = p.hasOption(QStringLiteral("ultima-impressao"));
    // With the mark option, the period is neither filtered nor bound, so Ini and Fim do not appear
    // in the statement.
    if (!afterMark) {
        lines << QStringLiteral("AND M.Data BETWEEN :Ini AND :Fim");
        values.insert(QStringLiteral("Ini"), p.inicio);
        values.insert(QStringLiteral("Fim"), p.fim);
    }
    const LastPrintoutMark::Tipo t = tipo(p);
    if (t == LastPrintoutMark::Tipo::Entrada)
        lines << QStringLiteral("AND M.Tipo = 'E' ");
    else if (t == LastPrintoutMark::Tipo::Saida)
        lines << QStringLiteral("AND M.Tipo = 'S' ");
    // The condition and its parameters come from LastPrintoutMark for the same type, and
    // defineLayout reads its title number from that same parameter map.
    if (afterMark) {
        lines << LastPrintoutMark::condicao(t);
        values.insert(LastPrintoutMark::parametros(dados.Conexao, t));
    }
    // Grouping on movement, product and price merges repeated lines of one product at one price
    // within a movement. The same product at two prices produces two rows.
    lines << QStringLiteral("GROUP BY M.Movimentacao_ID, M.Data, M.Tipo, IM.Produto_ID, PR.Referencia, PR.Descricao, "
                            "IM.Preco, P.Nome, M.Documento");
    // Here ordem is passed on unchanged, so "data" puts M.Data first, then description, then
    // IM.Produto_ID.
    lines << MovementReportLayout::orderBy(dados.Conexao.dialect(), p.ordem, QStringLiteral("IM.Produto_ID"));
    return {lines.join(QLatin1Char('\n')), values};
}

void MovementByTypeReport::defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &p) const
{
    using L = MovementReportLayout;
    const LastPrintoutMark::Tipo t = tipo(p);
    const bool todos = t == LastPrintoutMark::Tipo::Todos;
    const QString subject = t == LastPrintoutMark::Tipo::Entrada ? QStringLiteral("Relatório de Entradas")
                            : t == LastPrintoutMark::Tipo::Saida ? QStringLiteral("Relatório de Saídas")
                                                                 : QStringLiteral("Relatório de Movimentação");
    // After the last printout the dates chose nothing: the title says what was listed.
    if (p.hasOption(QStringLiteral("ultima-impressao"))) {
        // The title shows the map's first value as an integer, or 0 when the map is empty.
        const QVariantMap mark = LastPrintoutMark::parametros(dados.Conexao, t);
        L::addFrame(report, subject + QStringLiteral(" desde a última impressão (movimentações após a nº %1)")
                                          .arg(mark.isEmpty() ? 0 : mark.first().toInt()));
    } else {
        L::addFrame(report, L::title(subject, p));
    }
    const QString person = t == LastPrintoutMark::Tipo::Entrada ? QStringLiteral("Fornecedores")
                           : t == LastPrintoutMark::Tipo::Saida ? QStringLiteral("Clientes")
                                                                : QStringLiteral("Cliente/Fornecedor");
    // Without the "Tipo" column the name column widens into its place. "Valor Total" is the
    // quantity times the unit price, the figure the totals add up.
    QList<ListColumn> columns{{QStringLiteral("Data"), QStringLiteral("Data"), 18, QStringLiteral("dd/MM/yyyy")},
                              {QStringLiteral("Referência"), QStringLiteral("Referencia"), 20},
                              {QStringLiteral("Descrição"), QStringLiteral("Descricao"), 46},
                              {QStringLiteral("Req./NF"), QStringLiteral("Documento"), 18},
                              {person, QStringLiteral("Nome"), todos ? 29.0 : 39.0}};
    // With Tipo, the name column is 29 and Tipo is 10; without Tipo, the name column is 39. Either
    // way the columns total 197, so Qtde, Preço and Valor Total keep the same left edges.
    if (todos)
        columns << ListColumn{QStringLiteral("Tipo"), QStringLiteral("Tipo"), 10};
    columns << ListColumn{QStringLiteral("Qtde"), QStringLiteral("Qtd"), 18, ReportFormats::quantity, Qt::AlignRight}
            << ListColumn{QStringLiteral("Preço"), QStringLiteral("Preco"), 18, ReportFormats::price(dados),
                          Qt::AlignRight}
            << ListColumn{QStringLiteral("Valor Total"), QStringLiteral("Valor"), 20, ReportFormats::money,
                          Qt::AlignRight};
    L::addCaptions(report.pageHeader(), CompanyHeader::height, columns, QStringLiteral("cap"));
    L::addFields(report.detail(), 0, columns);
    // For all types, the report ends with its rows: there are no page-footer totals and no summary
    // totals.
    if (todos)
        return;

    // Running totals of the quantity and the value up to each page's last row, on every page but
    // the last; the grand totals at the end. Each under its column.
    const double qtdLeft = report.bodyWidth() - 56;
    // 56 is the width of Qtde, Preço and Valor Total (18+18+20), and 20 is the width of Valor
    // Total. When the columns fill the body width, these values are the left edges of Qtde and
    // Valor Total.
    const double valueLeft = report.bodyWidth() - 20;
    ReportBand &footer = report.pageFooter();
    // The totals occupy a new strip one line high at the bottom of the page footer, and top is
    // that strip's upper edge.
    footer.setHeight(footer.height() + L::line);
    const double top = footer.height() - L::line;
    footer.addLabel(QStringLiteral("lblTotal"), QStringLiteral("Total"), {qtdLeft - 20, top, 18, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    footer
        .addSum(QStringLiteral("sumQtd"), QStringLiteral("Qtd"), {qtdLeft + 0.5, top, 17, L::line},
                ReportFormats::quantity)
        .setFontSize(L::fontSize)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The value sum starts 6 to the left of its column and is 25.5 wide. It therefore ends at
    // bodyWidth-0.5, the same right edge as the Valor field, while leaving room for longer totals.
    footer
        .addSum(QStringLiteral("sumValor"), QStringLiteral("Valor"), {valueLeft - 6, top, 25.5, L::line},
                ReportFormats::money)
        .setFontSize(L::fontSize)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer.setBeforePrint([](ReportContext &c) {
        // These items are hidden on the last page, where the summary below prints the grand
        // totals.
        const bool notLast = c.pageNumber() != c.pageCount();
        for (const char *name : {"lblTotal", "sumQtd", "sumValor"})
            c.item(QString::fromLatin1(name))->setVisible(notLast);
    });
    ReportBand &summary = report.summary();
    summary.setHeight(L::line + 2);
    // The summary rule and label start 22 to the left of Qtde, 2 further left than the page-footer
    // label. The sums reuse the page footer's positions.
    summary.addLine(QStringLiteral("linTotalGeral"), {qtdLeft - 22, 0.5}, {report.bodyWidth(), 0.5});
    summary.addLabel(QStringLiteral("lblTotalGeral"), QStringLiteral("Total Geral"), {qtdLeft - 22, 1, 20, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    summary
        .addSum(QStringLiteral("sumQtdGeral"), QStringLiteral("Qtd"), {qtdLeft + 0.5, 1, 17, L::line},
                ReportFormats::quantity)
        .setFontSize(L::fontSize)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    summary
        .addSum(QStringLiteral("sumValorGeral"), QStringLiteral("Valor"), {valueLeft - 6, 1, 25.5, L::line},
                ReportFormats::money)
        .setFontSize(L::fontSize)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace armavelo::reports
