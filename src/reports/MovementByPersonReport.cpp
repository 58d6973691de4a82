/*
 * Builds the movement query per person and its layout. statement() filters by person, company and
 * product group over the period, and sorts through orderBy() using the chosen order and the
 * product and person columns. defineLayout() gives each person a header box with column captions,
 * detail lines and a footer of quantity totals. It ends with a summary of money per movement type.
 */
#include "MovementByPersonReport.h"

#include "CompanyHeader.h"
#include "MovementReportLayout.h"
#include "ReportContext.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "app/Session.h"

namespace armavelo::reports {

ReportStatement MovementByPersonReport::statement(Session &dados, const ReportParameters &p) const
{
    QStringList lines = MovementReportLayout::personQueryHead();
    // Unlike the per-product report, this one does not leave out type "O" rows. The summary shows
    // quotes in their own total.
    QVariantMap values{{QStringLiteral("Ini"), p.inicio}, {QStringLiteral("Fim"), p.fim}};
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND M.Pessoa_ID = :CodPessoa"),
                                    QStringLiteral("CodPessoa"), p.pessoa);
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND M.Empresa_ID = :Emp"), QStringLiteral("Emp"),
                                    p.empresa);
    // The group filter applies to the product's group, so each person is listed with only that
    // group's products.
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND PR.Grupo_ID = :Grup"), QStringLiteral("Grup"),
                                    p.grupo);
    lines << QStringLiteral("AND M.Data BETWEEN :Ini AND :Fim")
          << QStringLiteral("GROUP BY M.Movimentacao_ID, M.Data, IM.Produto_ID, M.Tipo, M.Documento, PR.Referencia, "
                            "PR.Descricao, IM.Preco, P.Pessoa_ID, P.Nome")
          << MovementReportLayout::orderBy(dados.Conexao.dialect(), p.ordem, QStringLiteral("IM.Produto_ID"),
                                           QStringLiteral("P.Pessoa_ID"));
    return {lines.join(QLatin1Char('\n')), values};
}

void MovementByPersonReport::defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &p) const
{
    using L = MovementReportLayout;
    L::addFrame(report, L::title(QStringLiteral("Relatório de Movimentação por Cliente/Fornecedor"), p));
    // The title band holds one caption line above the first person.
    report.title().setHeight(L::line + 1);
    report.title()
        .addLabel(QStringLiteral("lblClienteFornecedor"), QStringLiteral("Cliente/Fornecedor"), {0, 0, 60, L::line})
        .setFontSize(9)
        .setBold(true);

    // There is one group, on Pessoa_ID. Its header also carries the captions, so they repeat for
    // every person.
    ReportGroup &group = report.addGroup(QStringLiteral("grpPessoa"), QStringLiteral("Pessoa_ID"));
    ReportBand &header = group.header();
    header.addBox(QStringLiteral("boxPessoa"), {0, 1, report.bodyWidth(), L::line + 1});
    header.addField(QStringLiteral("fldPessoa_ID"), QStringLiteral("Pessoa_ID"), {1, 1.5, 15, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    header.addField(QStringLiteral("fldNome"), QStringLiteral("Nome"), {18, 1.5, 150, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    const QList<ListColumn> columns = L::personLineColumns(ReportFormats::price(dados));
    // The box starts at 1 mm and is line + 1 high, so putting the captions at line + 3 leaves 1 mm
    // between them.
    L::addCaptions(header, L::line + 3, columns, QStringLiteral("cap"));
    L::addFields(report.detail(), 0, columns);

    // Each person's footer totals that person's quantities.
    auto signedVariable = [&](const QString &name, const char *field, const QString &plus, const QString &minus,
                              bool perPerson) {
        ReportVariable &v = report.addVariable(name, VariableType::Currency);
        // Variables with perPerson set restart with each person. The summary's variables pass
        // false and run over the whole report.
        if (perPerson)
            v.setReset(ResetPoint::Group, group.name());
        // field, plus and minus are copied because the calculation runs per row, after this helper
        // has returned.
        v.setCalculation([field, plus, minus](ReportVariable &variable, const ReportContext &c) {
            L::signedSum(variable, c.value(QStringLiteral("Tipo")).toString(),
                         c.value(QString::fromLatin1(field)).toDouble(), plus, minus);
        });
    };
    // Entries and returns count as plus and exits as minus in their own totals. varTotal reverses
    // the per-product report's sign: E and D are plus, S is minus. So an entry of 10 and an exit
    // of 4 give 6.
    signedVariable(QStringLiteral("varEntradas"), "Qtd", QStringLiteral("E"), {}, true);
    signedVariable(QStringLiteral("varDevolucoes"), "Qtd", QStringLiteral("D"), {}, true);
    signedVariable(QStringLiteral("varSaidas"), "Qtd", {}, QStringLiteral("S"), true);
    signedVariable(QStringLiteral("varTotal"), "Qtd", QStringLiteral("ED"), QStringLiteral("S"), true);

    ReportBand &footer = group.footer();
    footer.addLine(QStringLiteral("linTotais"), {0, 0.5}, {report.bodyWidth(), 0.5});
    double left = 0;
    for (const auto &[name, caption] :
         QList<std::pair<QString, QString>>{{QStringLiteral("Entradas"), QStringLiteral("Tot. Ent.")},
                                            {QStringLiteral("Devolucoes"), QStringLiteral("Tot. Dev.")},
                                            {QStringLiteral("Saidas"), QStringLiteral("Tot. Saídas")},
                                            {QStringLiteral("Total"), QStringLiteral("Total")}}) {
        // Each block has a 20 mm label and a 22 mm value at left + 20, and the blocks are 48 mm
        // apart.
        L::addLabelled(footer, name, caption, left, 1, 20, 0);
        footer
            .addVariable(QStringLiteral("var") + name, QStringLiteral("var") + name, {left + 20, 1, 22, L::line},
                         ReportFormats::quantity)
            .setFontSize(L::fontSize)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        left += 48;
    }
    footer.setHeight(L::line + 3);

    // Purchases and sales are not added together: the grand total is the value of each type.
    const QList<std::pair<QString, QString>> types{{QStringLiteral("E"), QStringLiteral("Entradas")},
                                                   {QStringLiteral("D"), QStringLiteral("Devoluções")},
                                                   {QStringLiteral("S"), QStringLiteral("Saídas")},
                                                   {QStringLiteral("O"), QStringLiteral("Orçamentos")}};
    ReportBand &summary = report.summary();
    // The summary is one line: the rule at 0.5 mm and the totals at 1.5 mm.
    summary.setHeight(L::line + 3);
    summary.addLine(QStringLiteral("linTotalGeral"), {0, 0.5}, {report.bodyWidth(), 0.5});
    summary.addLabel(QStringLiteral("lblTotalGeral"), QStringLiteral("TOTAL GERAL"), {0, 1.5, 22, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    left = 22;
    // Each type gets its own variable, which adds only that type's Total and has no minus list.
    // The four amounts are therefore shown side by side and never netted. The blocks start at 22
    // mm and are 43.5 mm apart, each with a 20 mm label and a 21 mm value.
    for (const auto &[tipo, caption] : types) {
        const QString name = QStringLiteral("varGeral") + tipo;
        // The variable is created here without a reset, before the summary item that prints it by
        // name.
        signedVariable(name, "Total", tipo, {}, false);
        L::addLabelled(summary, QStringLiteral("Geral") + tipo, caption, left, 1.5, 20, 0);
        summary.addVariable(name, name, {left + 20, 1.5, 21, L::line}, ReportFormats::money)
            .setFontSize(L::fontSize)
            .setBold(true)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        left += 43.5;
    }
}

} // namespace armavelo::reports
