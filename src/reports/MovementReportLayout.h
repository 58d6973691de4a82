#pragma once

#include "ListColumns.h"

#include <QString>
#include <QVariantMap>

namespace armavelo {
class SqlDialect;
}

namespace armavelo::reports {

class ReportBand;
class ReportDefinition;
class ReportVariable;
struct ReportParameters;

// What the four movement reports share: the title for the period, the page frame (company header,
// "Impresso em:"), rows of captions, fields and labelled totals, the ordering and the signed
// quantity rules.
class MovementReportLayout
{
public:
    static constexpr double line = 4.5;
    static constexpr double fontSize = 8.0;

    // "<subject> no período de dd/MM/yyyy até dd/MM/yyyy".
    static QString title(const QString &subject, const ReportParameters &parameters);
    // Company header with the title, and the footer with "Impresso em:".
    static void addFrame(ReportDefinition &report, const QString &title);
    // Captions (bold) or fields of the columns side by side from the left, at `top` of the band.
    static void addCaptions(ReportBand &band, double top, const QList<ListColumn> &columns, const QString &prefix);
    static void addFields(ReportBand &band, double top, const QList<ListColumn> &columns);
    // A caption with a value item to its right; returns the left edge after both.
    static double addLabelled(ReportBand &band, const QString &name, const QString &caption, double left, double top,
                              double captionWidth, double valueWidth);
    // The ORDER BY line for "descricao", "data" or "referencia", after the leading keys; ties of
    // reference or description are broken by `productKey`, so one product's rows stay together.
    static QString orderBy(const SqlDialect &dialect, const QString &ordem, const QString &productKey,
                           const QString &leading = {});

    // The head of the two person reports' query (movement lines with their person and product, up
    // to the first WHERE line).
    static QStringList personQueryHead();
    // Adds `line` and binds `name` to `value` when a value is chosen.
    static void addFilter(QStringList &lines, QVariantMap &values, const QString &line, const QString &name,
                          const QVariant &value);
    // The columns of a movement line in the two person reports; unit prices in `priceFormat`.
    static QList<ListColumn> personLineColumns(const QString &priceFormat);

    // Adds or subtracts the row's `field` by its type: codes in `plus` add, in `minus` subtract.
    static void signedSum(ReportVariable &variable, const QString &tipo, double value, const QString &plus,
                          const QString &minus);
};

} // namespace armavelo::reports
