#include "ReportRunner.h"

#include "CompanyHeader.h"
#include "ForwardRowSource.h"
#include "Report.h"
#include "ReportDefinition.h"
#include "app/Session.h"

namespace armavelo::reports {

ReportRun ReportRunner::run(const Report &report, Session &dados, const ReportParameters &parameters)
{
    const ReportStatement statement = report.statement(dados, parameters);
    QSqlQuery query = dados.Conexao.exec(statement.sql, statement.values);
    // The empty check looks at the first row without losing it, and the rows are read once: the
    // highest movement number is kept as the layout reads them.
    ForwardRowSource rows(query, QStringLiteral("Movimentacao_ID"));
    ReportRun result;
    if (!rows.hasRows() && !report.printsWithoutRows())
        return result;
    ReportDefinition definition;
    report.defineLayout(definition, dados, parameters);
    applyFrame(definition, report, dados, parameters);
    result.document = definition.run(rows);
    result.highestMovement = int(rows.highest());
    return result;
}

void ReportRunner::applyFrame(ReportDefinition &definition, const Report &report, Session &dados,
                              const ReportParameters &parameters)
{
    if (ReportItem *label = definition.item(QStringLiteral("lblGrupo"))) {
        const bool chosen = parameters.grupo.isValid() && !parameters.grupo.isNull();
        label->setVisible(chosen);
        if (chosen) {
            const QVariant name = dados.Conexao.scalar(QStringLiteral("SELECT Nome FROM Grupos WHERE Grupo_ID = :ID"),
                                                       {{QStringLiteral("ID"), parameters.grupo}});
            label->setText(QStringLiteral("Grupo ") + name.toString());
        }
    }
    if (definition.item(QStringLiteral("imgLogo")))
        CompanyHeader::apply(definition, CompanyHeader::prepara(dados, parameters.empresa));
    if (parameters.toFile && report.hidesFrameLinesInFile())
        definition.setFrameLinesVisible(false);
}

} // namespace armavelo::reports
