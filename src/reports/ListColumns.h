#pragma once

#include <QList>
#include <QString>
#include <Qt>

namespace armavelo::reports {

class ReportDefinition;

// One column of a list printout: its caption in the page header and its field in the detail band.
struct ListColumn
{
    QString caption;
    QString field;
    double width; // millimetres
    QString format = {};
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Lays out the captions (from `top` in the page header, with a rule under them) and a detail
// band of one line, columns side by side from the left margin.
class ListColumns
{
public:
    static void add(ReportDefinition &report, double top, const QList<ListColumn> &columns, double fontSize = 8);
    // "Impresso em:" with the print date (and time, when `format` has it) in the page footer.
    static void addPrintedOn(ReportDefinition &report, const QString &format = QStringLiteral("dd/MM/yyyy"));
};

} // namespace armavelo::reports
