#include "MovementReportLayout.h"

#include "CompanyHeader.h"
#include "ReportDefinition.h"
#include "ReportParameters.h"
#include "app/SqlDialect.h"

namespace armavelo::reports {

const QString MovementReportLayout::money = QStringLiteral("###,###,###0.00");

QString MovementReportLayout::title(const QString &subject, const ReportParameters &parameters)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return subject + QStringLiteral(" no período de ") + parameters.inicio.toString(format) + QStringLiteral(" até ") +
           parameters.fim.toString(format);
}

void MovementReportLayout::addFrame(ReportDefinition &report, const QString &title)
{
    report.setDocumentName(title);
    CompanyHeader::addTo(report, title);
    ListColumns::addPrintedOn(report);
}

void MovementReportLayout::addCaptions(ReportBand &band, double top, const QList<ListColumn> &columns,
                                       const QString &prefix)
{
    double left = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns.at(i);
        band.addLabel(prefix + QString::number(i), c.caption, {left + 0.5, top, c.width - 1, line})
            .setFontSize(fontSize)
            .setBold(true)
            .setAlignment(c.alignment | Qt::AlignVCenter);
        left += c.width;
    }
    band.setHeight(qMax(band.height(), top + line + 1));
    band.addLine(prefix + QStringLiteral("Linha"), {0, top + line + 0.5}, {left, top + line + 0.5});
}

void MovementReportLayout::addFields(ReportBand &band, double top, const QList<ListColumn> &columns)
{
    double left = 0;
    for (const ListColumn &c : columns) {
        band.addField(QStringLiteral("fld") + c.field, c.field, {left + 0.5, top, c.width - 1, line}, c.format)
            .setFontSize(fontSize)
            .setAlignment(c.alignment | Qt::AlignVCenter);
        left += c.width;
    }
    band.setHeight(qMax(band.height(), top + line));
}

double MovementReportLayout::addLabelled(ReportBand &band, const QString &name, const QString &caption, double left,
                                         double top, double captionWidth, double valueWidth)
{
    band.addLabel(QStringLiteral("lbl") + name, caption, {left, top, captionWidth, line})
        .setFontSize(fontSize)
        .setBold(true);
    band.setHeight(qMax(band.height(), top + line + 0.5));
    return left + captionWidth + valueWidth;
}

QString MovementReportLayout::orderBy(const SqlDialect &dialect, const QString &ordem, const QString &leading)
{
    const QString descricao = dialect.textOrder(QStringLiteral("PR.Descricao"));
    const QString referencia = dialect.textOrder(QStringLiteral("PR.Referencia"));
    QString keys = ordem == QLatin1String("data")         ? QStringLiteral("M.Data, ") + descricao
                   : ordem == QLatin1String("referencia") ? referencia + QStringLiteral(", M.Data")
                                                          : descricao + QStringLiteral(", M.Data");
    return QStringLiteral("ORDER BY ") + (leading.isEmpty() ? keys : leading + QStringLiteral(", ") + keys);
}

void MovementReportLayout::signedSum(ReportVariable &variable, const QString &tipo, double value, const QString &plus,
                                     const QString &minus)
{
    if (!tipo.isEmpty() && plus.contains(tipo))
        variable.add(value);
    else if (!tipo.isEmpty() && minus.contains(tipo))
        variable.subtract(value);
}

} // namespace armavelo::reports
