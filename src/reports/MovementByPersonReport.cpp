#include "MovementByPersonReport.h"

#include "CompanyHeader.h"
#include "MovementReportLayout.h"
#include "ReportContext.h"
#include "ReportDefinition.h"
#include "app/TDados.h"

namespace armavelo::reports {

ReportStatement MovementByPersonReport::statement(TDados &dados, const ReportParameters &p) const
{
    QStringList lines = MovementReportLayout::personQueryHead(false);
    QVariantMap values{{QStringLiteral("Ini"), p.inicio}, {QStringLiteral("Fim"), p.fim}};
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND M.Pessoa_ID = :CodPessoa"),
                                    QStringLiteral("CodPessoa"), p.pessoa);
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND M.Empresa_ID = :Emp"), QStringLiteral("Emp"),
                                    p.empresa);
    MovementReportLayout::addFilter(lines, values, QStringLiteral("AND PR.Grupo_ID = :Grup"), QStringLiteral("Grup"),
                                    p.grupo);
    lines << QStringLiteral("AND M.Data BETWEEN :Ini AND :Fim")
          << QStringLiteral("GROUP BY M.Movimentacao_ID, M.Data, M.Tipo, M.Documento, PR.Referencia, PR.Descricao, "
                            "IM.Preco, P.Pessoa_ID, P.Nome")
          << MovementReportLayout::orderBy(dados.Conexao.dialect(), p.ordem, QStringLiteral("P.Pessoa_ID"));
    return {lines.join(QLatin1Char('\n')), values};
}

void MovementByPersonReport::defineLayout(ReportDefinition &report, TDados &, const ReportParameters &p) const
{
    using L = MovementReportLayout;
    L::addFrame(report, L::title(QStringLiteral("Relatório de Movimentação por Cliente/Fornecedor"), p));
    report.title().setHeight(L::line + 1);
    report.title()
        .addLabel(QStringLiteral("lblClienteFornecedor"), QStringLiteral("Cliente/Fornecedor"), {0, 0, 60, L::line})
        .setFontSize(9)
        .setBold(true);

    ReportGroup &group = report.addGroup(QStringLiteral("grpPessoa"), QStringLiteral("Pessoa_ID"));
    ReportBand &header = group.header();
    header.addBox(QStringLiteral("boxPessoa"), {0, 1, report.bodyWidth(), L::line + 1});
    header.addField(QStringLiteral("fldPessoa_ID"), QStringLiteral("Pessoa_ID"), {1, 1.5, 15, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    header.addField(QStringLiteral("fldNome"), QStringLiteral("Nome"), {18, 1.5, 150, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    const QList<ListColumn> columns = L::personLineColumns();
    L::addCaptions(header, L::line + 3, columns, QStringLiteral("cap"));
    L::addFields(report.detail(), 0, columns);

    auto signedVariable = [&](const char *name, const QString &plus, const QString &minus, bool reset) {
        ReportVariable &v = report.addVariable(QString::fromLatin1(name), VariableType::Currency);
        if (reset)
            v.setReset(ResetPoint::Group, group.name());
        v.setCalculation([plus, minus](ReportVariable &variable, const ReportContext &c) {
            L::signedSum(variable, c.value(QStringLiteral("Tipo")).toString(),
                         c.value(QStringLiteral("Qtd")).toDouble(), plus, minus);
        });
    };
    signedVariable("varEntradas", QStringLiteral("E"), {}, true);
    signedVariable("varDevolucoes", QStringLiteral("D"), {}, true);
    signedVariable("varSaidas", {}, QStringLiteral("S"), true);
    // Never reset: each person's footer shows the net of all persons printed so far.
    signedVariable("varTotal", QStringLiteral("ED"), QStringLiteral("S"), false);

    ReportBand &footer = group.footer();
    footer.addLine(QStringLiteral("linTotais"), {0, 0.5}, {report.bodyWidth(), 0.5});
    double left = 0;
    for (const auto &[name, caption] :
         QList<std::pair<QString, QString>>{{QStringLiteral("Entradas"), QStringLiteral("Tot. Ent.")},
                                            {QStringLiteral("Devolucoes"), QStringLiteral("Tot. Dev.")},
                                            {QStringLiteral("Saidas"), QStringLiteral("Tot. Saídas")},
                                            {QStringLiteral("Total"), QStringLiteral("Total")}}) {
        L::addLabelled(footer, name, caption, left, 1, 20, 0);
        footer
            .addVariable(QStringLiteral("var") + name, QStringLiteral("var") + name, {left + 20, 1, 22, L::line},
                         QStringLiteral("0.00"))
            .setFontSize(L::fontSize)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        left += 48;
    }
    footer.setHeight(L::line + 3);

    ReportBand &summary = report.summary();
    summary.setHeight(L::line + 3);
    summary.addLine(QStringLiteral("linTotalGeral"), {0, 0.5}, {report.bodyWidth(), 0.5});
    summary
        .addLabel(QStringLiteral("lblTotalGeral"), QStringLiteral("TOTAL GERAL"),
                  {report.bodyWidth() - 70, 1.5, 30, L::line})
        .setFontSize(L::fontSize)
        .setBold(true);
    summary
        .addSum(QStringLiteral("sumTotalGeral"), QStringLiteral("Total"), {report.bodyWidth() - 40, 1.5, 39, L::line},
                L::money)
        .setFontSize(L::fontSize)
        .setBold(true)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace armavelo::reports
