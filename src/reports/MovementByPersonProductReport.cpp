/*
 * Builds the movement query per person and product, and its layout. statement() starts from the
 * shared head and drops quotes. It adds a filter for each chosen person, product and company, and
 * sorts by person, product and date. The layout's two groups break on Pessoa_ID and Produto_ID, so
 * that sort keeps each person's rows, and each product's rows within them, together. Each product
 * gets captions, detail lines and a footer of signed quantity and money totals; each person gets a
 * header box and a grand total.
 */
#include "MovementByPersonProductReport.h"

#include "MovementReportLayout.h"
#include "ReportContext.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "app/Session.h"

namespace armavelo::reports {

ReportStatement MovementByPersonProductReport::statement(Session &, const ReportParameters &p) const
{
    QStringList lines = MovementReportLayout::personQueryHead();
    // Rows of type "O" are left out, so quotes never reach these totals.
    lines << QStringLiteral("AND M.Tipo <> 'O'");
    // Ini and Fim are always bound, because the BETWEEN line below always uses them.
    QVariantMap values{{QStringLiteral("Ini"), p.inicio}, {QStringLiteral("Fim"), p.fim}};
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND M.Pessoa_ID = :CodPessoa"),
                                    QStringLiteral("CodPessoa"), p.pessoa);
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND IM.Produto_ID = :Prod"), QStringLiteral("Prod"),
                                    p.produto);
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND M.Empresa_ID = :Emp"), QStringLiteral("Emp"),
                                    p.empresa);
    // Rows that agree on every grouped column come out as a single line.
    lines << QStringLiteral("AND M.Data BETWEEN :Ini AND :Fim")
          << QStringLiteral("GROUP BY M.Movimentacao_ID, M.Data, IM.Produto_ID, M.Tipo, M.Documento, PR.Referencia, "
                            "PR.Descricao, IM.Preco, P.Pessoa_ID, P.Nome")
          << QStringLiteral("ORDER BY P.Pessoa_ID, IM.Produto_ID, M.Data");
    return {lines.join(QLatin1Char('\n')), values};
}

void MovementByPersonProductReport::defineLayout(ReportDefinition &report, Session &dados,
                                                 const ReportParameters &p) const
{
    using L = MovementReportLayout;
    L::addFrame(report, L::title(QStringLiteral("Relatório de Movimentação por Cliente/Fornecedor e Produto"), p));

    // The groups break on the first two ORDER BY keys of statement(). Changing that order would
    // split a person or a product into several groups.
    ReportGroup &person = report.addGroup(QStringLiteral("grpPessoa"), QStringLiteral("Pessoa_ID"));
    ReportBand &personHeader = person.header();
    const QString caption = p.tipo == QLatin1String("fornecedores") ? QStringLiteral("Fornecedor")
                            : p.tipo == QLatin1String("clientes")   ? QStringLiteral("Cliente")
                                                                    : QStringLiteral("Cliente/Fornecedor");
    personHeader.addBox(QStringLiteral("boxPessoa"), {0, 1, report.bodyWidth(), L::line + 1});
    personHeader.addLabel(QStringLiteral("lblPessoa"), caption, {1, 1.5, 30, L::line}).setFontSize(9).setBold(true);
    personHeader.addField(QStringLiteral("fldPessoa_ID"), QStringLiteral("Pessoa_ID"), {32, 1.5, 15, L::line})
        .setFontSize(9)
        .setBold(true);
    personHeader.addField(QStringLiteral("fldNome"), QStringLiteral("Nome"), {48, 1.5, 140, L::line})
        .setFontSize(9)
        .setBold(true);
    personHeader.setHeight(L::line + 3);

    ReportGroup &product = report.addGroup(QStringLiteral("grpProduto"), QStringLiteral("Produto_ID"));
    product.setKeepTogether(true);
    // The same column list feeds both the captions and the detail fields, so each caption lines up
    // over its field. The price format comes from the session.
    const QList<ListColumn> columns = L::personLineColumns(ReportFormats::price(dados));
    L::addCaptions(product.header(), 0.5, columns, QStringLiteral("cap"));
    L::addFields(report.detail(), 0, columns);

    // Seen from the person: what went out to them adds, what came in subtracts.
    auto variable = [&](const char *name, const ReportGroup &reset, const char *field, const QString &plus,
                        const QString &minus) {
        // Every variable is Currency, quantities included. Each one resets with its group, so
        // varTotalGeral runs over a whole person while the others restart with each product.
        report.addVariable(QString::fromLatin1(name), VariableType::Currency)
            .setReset(ResetPoint::Group, reset.name())
            .setCalculation([field, plus, minus](ReportVariable &v, const ReportContext &c) {
                L::signedSum(v, c.value(QStringLiteral("Tipo")).toString(),
                             c.value(QString::fromLatin1(field)).toDouble(), plus, minus);
            });
    };
    // varEntradas and varDevolucoes count only E and D rows, as plus. varSaidas counts only S, as
    // minus. The three totals take S as plus and both E and D as minus. So an exit of 10 and an
    // entry of 4 give a quantity total of 6.
    variable("varEntradas", product, "Qtd", QStringLiteral("E"), {});
    variable("varDevolucoes", product, "Qtd", QStringLiteral("D"), {});
    variable("varSaidas", product, "Qtd", {}, QStringLiteral("S"));
    variable("varQtdTotal", product, "Qtd", QStringLiteral("S"), QStringLiteral("ED"));
    variable("varTotalProduto", product, "Total", QStringLiteral("S"), QStringLiteral("ED"));
    variable("varTotalGeral", person, "Total", QStringLiteral("S"), QStringLiteral("ED"));

    ReportBand &footer = product.footer();
    footer.addLine(QStringLiteral("linTotais"), {0, 0.5}, {report.bodyWidth(), 0.5});
    double left = 0;
    // Four labelled quantities sit 49 mm apart, each with a 25 mm label and a 20 mm value at left
    // + 25. Each value item has the same name as the variable it prints.
    for (const auto &[name, caption] :
         QList<std::pair<QString, QString>>{{QStringLiteral("Entradas"), QStringLiteral("Qtd. Tot. Ent.")},
                                            {QStringLiteral("Devolucoes"), QStringLiteral("Qtd. Tot. Dev.")},
                                            {QStringLiteral("Saidas"), QStringLiteral("Qtd. Tot. Saídas")},
                                            {QStringLiteral("QtdTotal"), QStringLiteral("Qtd. Total")}}) {
        L::addLabelled(footer, name, caption, left, 1, 25, 0);
        footer
            .addVariable(QStringLiteral("var") + name, QStringLiteral("var") + name, {left + 25, 1, 20, L::line},
                         ReportFormats::quantity)
            .setFontSize(L::fontSize)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        left += 49;
    }
    // The money total takes the rightmost 39 mm on the footer's second line, with its 40 mm
    // caption just to its left.
    const double moneyLeft = report.bodyWidth() - 40;
    footer
        .addLabel(QStringLiteral("lblTotalProduto"), QStringLiteral("TOTAL DO PRODUTO"),
                  {moneyLeft - 40, L::line + 1.5, 40, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    footer
        .addVariable(QStringLiteral("varTotalProduto"), QStringLiteral("varTotalProduto"),
                     {moneyLeft, L::line + 1.5, 39, L::line}, ReportFormats::money)
        .setFontSize(L::fontSize)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Two lines plus margins: the quantities at 1 mm and the money total at line + 1.5 mm.
    footer.setHeight(2 * L::line + 3);

    ReportBand &personFooter = person.footer();
    personFooter.addLine(QStringLiteral("linTotalGeral"), {0, 0.5}, {report.bodyWidth(), 0.5});
    // Uses the same moneyLeft as the product footer, so the grand total sits under the product
    // totals.
    personFooter
        .addLabel(QStringLiteral("lblTotalGeral"), QStringLiteral("TOTAL GERAL"), {moneyLeft - 40, 1, 40, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    personFooter
        .addVariable(QStringLiteral("varTotalGeral"), QStringLiteral("varTotalGeral"), {moneyLeft, 1, 39, L::line},
                     ReportFormats::money)
        .setFontSize(L::fontSize)
        .setBold(true)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    personFooter.setHeight(L::line + 3);
}

} // namespace armavelo::reports
