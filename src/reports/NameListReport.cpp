/*
 * Prints the plain list of groups or of sectors. The kind given to the constructor picks both the
 * table queried by statement and the title and caption used by defineLayout, and run pushes the
 * report through ReportRunner and returns its document.
 */
#include "NameListReport.h"

#include "ListColumns.h"
#include "ReportDefinition.h"
#include "ReportRunner.h"

namespace armavelo::reports {

ReportStatement NameListReport::statement(Session &, const ReportParameters &) const
{
    // The window's own query, which gives no order: rows come by key.
    return {m_kind == Kind::Grupos ? QStringLiteral("SELECT * FROM Grupos ORDER BY Grupo_ID")
                                   : QStringLiteral("SELECT * FROM Setores ORDER BY Setor_ID"),
            {}};
}

void NameListReport::defineLayout(ReportDefinition &report, Session &, const ReportParameters &) const
{
    const bool grupos = m_kind == Kind::Grupos;
    const QString title = grupos ? QStringLiteral("Relação de Grupos") : QStringLiteral("Relação de Setores");
    report.setDocumentName(title);
    ReportBand &header = report.pageHeader();
    header.addLabel(QStringLiteral("lblTitulo"), title, {0, 0, report.bodyWidth(), 8})
        .setFontSize(12)
        .setBold(true)
        .setAlignment(Qt::AlignCenter);
    // One 120 mm column of names starts 10 mm down, just under the 8 mm title label.
    ListColumns::add(report, 10,
                     {{grupos ? QStringLiteral("Grupo") : QStringLiteral("Setores"), QStringLiteral("Nome"), 120}}, 9);
    ListColumns::addPrintedOn(report, QStringLiteral("dd/MM/yyyy hh:mm:s"));
    // The label spans bodyWidth - 45 to bodyWidth - 30, exactly where the right-aligned page
    // number box begins, so both end on the right margin.
    report.pageFooter()
        .addLabel(QStringLiteral("lblPagina"), QStringLiteral("Página :"), {report.bodyWidth() - 45, 1.5, 15, 4})
        .setFontSize(8);
    report.pageFooter()
        .addSystem(QStringLiteral("sysPagina"), SystemValue::PageNofM, {report.bodyWidth() - 30, 1.5, 30, 4})
        .setText(QStringLiteral("%1 de %2"))
        .setFontSize(8)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

ReportDocument NameListReport::run(Session &dados, Kind kind)
{
    return *ReportRunner::run(NameListReport(kind), dados, {}).document;
}

} // namespace armavelo::reports
