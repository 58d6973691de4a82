/*
 * Builds and runs a report against the database. Each run follows the same order: the report
 * defines its layout, the frame is applied (group caption, company header, frame lines), and only
 * then is the row query opened. The rows feed either an in-memory document (run) or a page sink
 * that writes a file as pages come (stream). Both paths skip a report with no rows unless it
 * prints without them, and both return the highest Movimentacao_ID read.
 */
#include "ReportRunner.h"

#include "CompanyHeader.h"
#include "ForwardRowSource.h"
#include "Report.h"
#include "ReportDefinition.h"
#include "ReportPainter.h"
#include "XlsxExporter.h"
#include "app/Database.h"
#include "app/DatabaseError.h"

#include <QSqlError>

namespace armavelo::reports {

namespace {

// The report's rows, read one at a time as they come: a server sends them one by one instead of
// the whole result first. Nothing else runs on the connection while they are read (the layout and
// its frame read what they need before).
QSqlQuery rowsOf(const Report &report, const Database &db, const ReportParameters &parameters)
{
    const ReportStatement statement = report.statement(db, parameters);
    QSqlQuery query = db.query();
    // Forward-only reading lets rows be fetched one at a time instead of the whole result being
    // kept.
    query.setForwardOnly(true);
    if (!query.prepare(statement.sql))
        throw DatabaseError(db.dialect().errorText(query.lastError()), db.dialect().isTransient(query.lastError()));
    db.execPrepared(query, statement.values);
    return query;
}

} // namespace

ReportRun ReportRunner::run(const Report &report, const Database &db, const CompanyHeader &header,
                            const ReportParameters &parameters, const ReportProgressFunction &progress)
{
    ReportDefinition definition;
    report.defineLayout(definition, db, parameters);
    // Layout and frame run their own queries before rowsOf, because nothing else may use the
    // connection while the rows are being read.
    applyFrame(definition, report, db, header, parameters);
    QSqlQuery query = rowsOf(report, db, parameters);
    // The empty check looks at the first row without losing it, and the rows are read once: the
    // highest movement number is kept as the layout reads them.
    ForwardRowSource rows(query, QStringLiteral("Movimentacao_ID"));
    ReportRun result;
    // With no rows the result is returned as it was created, with no document.
    if (!rows.hasRows() && !report.printsWithoutRows())
        return result;
    result.document = definition.run(rows, progress);
    // definition.run yields no document only when the run was stopped, which is why cancelled is
    // derived from that.
    result.cancelled = !result.document;
    result.highestMovement = int(rows.highest());
    return result;
}

ReportFileRun ReportRunner::stream(const Report &report, const Database &db, const CompanyHeader &header,
                                   const ReportParameters &parameters, const SinkFactory &destination,
                                   const ReportProgressFunction &progress)
{
    ReportDefinition definition;
    report.defineLayout(definition, db, parameters);
    applyFrame(definition, report, db, header, parameters);
    QSqlQuery query = rowsOf(report, db, parameters);
    ForwardRowSource rows(query, QStringLiteral("Movimentacao_ID"));
    ReportFileRun result;
    if (!rows.hasRows() && !report.printsWithoutRows())
        return result;
    // hasRows is set before the sink is created, so a caller can tell "no rows" apart from "no
    // destination".
    result.hasRows = true;
    const std::unique_ptr<PageSink> sink = destination();
    // A factory that returns null (for example when no file was chosen) counts as a cancelled run,
    // and nothing is written.
    if (!sink) {
        result.result.outcome = ReportStreamResult::Outcome::Cancelled;
        return result;
    }
    result.result = definition.stream(rows, *sink, progress);
    result.highestMovement = int(rows.highest());
    return result;
}

ReportFileRun ReportRunner::writeFile(const Report &report, const Database &db, const CompanyHeader &header,
                                      const ReportParameters &parameters, const QString &path,
                                      const ReportProgressFunction &progress)
{
    // The lambda captures path by reference, which holds because stream calls the factory before
    // writeFile returns.
    return stream(
        report, db, header, parameters, [&path] { return fileSink(path); }, progress);
}

std::unique_ptr<PageSink> ReportRunner::fileSink(const QString &path)
{
    // The extension check ignores case, so "saida.PDF" gets a PDF file. Any other name, such as
    // "saida.csv", gets a spreadsheet.
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return std::make_unique<PdfFileSink>(path);
    return std::make_unique<XlsxExporter>(path);
}

void ReportRunner::applyFrame(ReportDefinition &definition, const Report &report, const Database &db,
                              const CompanyHeader &header, const ReportParameters &parameters)
{
    // Each adjustment happens only when the layout has an item with that name, so reports without
    // a group caption or logo are unaffected.
    if (ReportItem *label = definition.item(QStringLiteral("lblGrupo"))) {
        // A group counts as chosen only when the parameter is valid and also not null.
        const bool chosen = parameters.grupo.isValid() && !parameters.grupo.isNull();
        label->setVisible(chosen);
        if (chosen) {
            const QVariant name = db.scalar(QStringLiteral("SELECT Nome FROM Grupos WHERE Grupo_ID = :ID"),
                                            {{QStringLiteral("ID"), parameters.grupo}});
            // If no group has that ID, name converts to an empty string and the caption reads just
            // "Grupo ".
            label->setText(QStringLiteral("Grupo ") + name.toString());
        }
    }
    if (definition.item(QStringLiteral("imgLogo")))
        header.apply(definition);
    // Frame lines are hidden only for output to a file, and only for reports that ask for it.
    if (parameters.toFile && report.hidesFrameLinesInFile())
        definition.setFrameLinesVisible(false);
}

} // namespace armavelo::reports
