/*
 * Lays out column captions in the page header and matching fields in a one-line detail band, side
 * by side from the left. It also adds the "printed on" line to the page footer.
 */
#include "ListColumns.h"

#include "ReportDefinition.h"
#include "ReportItem.h"

namespace armavelo::reports {

void ListColumns::add(ReportDefinition &report, double top, const QList<ListColumn> &columns, double fontSize)
{
    // Line height follows the font size: 8 gives 4.4 mm, 7 gives 3.85 mm.
    const double line = fontSize * 0.55;
    ReportBand &header = report.pageHeader();
    ReportBand &detail = report.detail();
    // The header grows to hold the captions and the rule 0.5 mm below them, and keeps any taller
    // height it already had.
    header.setHeight(qMax(header.height(), top + line + 1.5));
    detail.setHeight(line);
    double left = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns.at(i);
        const Qt::Alignment align = c.alignment | Qt::AlignVCenter;
        // Text columns keep a little distance from a right-aligned number before them.
        const double pad = (c.alignment & Qt::AlignRight) ? 0.0 : 1.5;
        // Each cell is 1 mm narrower than its column, less the pad. For example, a 20 mm text
        // column at left 30 spans 31.5 to 49. Captions are named by position (cap0, cap1, ...) and
        // fields by field name.
        header.addLabel(QStringLiteral("cap%1").arg(i), c.caption, {left + pad, top, c.width - 1 - pad, line})
            .setFontSize(fontSize)
            .setBold(true)
            .setAlignment(align);
        detail
            .addField(QStringLiteral("fld%1").arg(c.field), c.field, {left + pad, 0, c.width - 1 - pad, line}, c.format)
            .setFontSize(fontSize)
            .setAlignment(align);
        left += c.width;
    }
    header.addLine(QStringLiteral("linCabecalho"), {0, top + line + 0.5}, {report.bodyWidth(), top + line + 0.5});
}

void ListColumns::addPrintedOn(ReportDefinition &report, const QString &format)
{
    ReportBand &footer = report.pageFooter();
    // The footer keeps at least 6 mm, enough for the rule and the 4 mm line at 1.5 mm.
    footer.setHeight(qMax(footer.height(), 6.0));
    footer.addLine(QStringLiteral("linRodape"), {0, 0.5}, {report.bodyWidth(), 0.5});
    footer.addLabel(QStringLiteral("lblImpresso"), QStringLiteral("Impresso em:"), {0, 1.5, 20, 4}).setFontSize(8);
    footer.addSystem(QStringLiteral("sysData"), SystemValue::PrintDate, {20, 1.5, 40, 4})
        .setFormat(format)
        .setFontSize(8);
}

} // namespace armavelo::reports
