#include "NameListReport.h"

#include "ListColumns.h"
#include "ReportDefinition.h"
#include "SqlRowSource.h"
#include "app/TDados.h"

namespace armavelo::reports {

ReportDocument NameListReport::run(TDados &dados, Kind kind)
{
    const bool grupos = kind == Kind::Grupos;
    const QString title = grupos ? QStringLiteral("Relação de Grupos") : QStringLiteral("Relação de Setores");
    ReportDefinition report;
    report.setDocumentName(title);
    ReportBand &header = report.pageHeader();
    header.addLabel(QStringLiteral("lblTitulo"), title, {0, 0, report.bodyWidth(), 8})
        .setFontSize(12)
        .setBold(true)
        .setAlignment(Qt::AlignCenter);
    ListColumns::add(report, 10,
                     {{grupos ? QStringLiteral("Grupo") : QStringLiteral("Setores"), QStringLiteral("Nome"), 120}}, 9);
    ListColumns::addPrintedOn(report, QStringLiteral("dd/MM/yyyy hh:mm:s"));
    report.pageFooter()
        .addLabel(QStringLiteral("lblPagina"), QStringLiteral("Página :"), {report.bodyWidth() - 45, 1.5, 15, 4})
        .setFontSize(8);
    report.pageFooter()
        .addSystem(QStringLiteral("sysPagina"), SystemValue::PageNofM, {report.bodyWidth() - 30, 1.5, 30, 4})
        .setText(QStringLiteral("%1 de %2"))
        .setFontSize(8)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The window's own query, which gives no order: rows come by key.
    QSqlQuery rows = dados.Conexao.exec(grupos ? QStringLiteral("SELECT * FROM Grupos ORDER BY Grupo_ID")
                                               : QStringLiteral("SELECT * FROM Setores ORDER BY Setor_ID"));
    SqlRowSource source(rows);
    return report.run(source);
}

} // namespace armavelo::reports
