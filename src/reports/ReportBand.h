#pragma once

#include "ReportItem.h"
#include "ReportTypes.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

namespace armavelo::reports {

class ReportContext;

// A horizontal strip of the page with its items. A band of height 0 without items is left out, so the
// optional bands (title, summary, group headers and footers) exist only once given a height.
class ReportBand
{
public:
    using Handler = std::function<void(ReportContext &)>;

    explicit ReportBand(BandKind kind);
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    BandKind kind() const { return m_kind; }

    // Height in millimetres.
    double height() const { return m_height; }
    ReportBand &setHeight(double height);
    bool isVisible() const { return m_visible; }
    ReportBand &setVisible(bool visible);
    bool isEmpty() const { return m_height <= 0.0 && m_items.empty(); }

    ReportItem &addLabel(const QString &name, const QString &text, const QRectF &rect);
    ReportItem &addField(const QString &name, const QString &field, const QRectF &rect, const QString &format = {});
    ReportItem &addVariable(const QString &name, const QString &variable, const QRectF &rect,
                            const QString &format = {});
    // Total of a field over the detail rows; see ReportItem::setReset for when it starts again.
    ReportItem &addSum(const QString &name, const QString &field, const QRectF &rect, const QString &format = {});
    // Page items get a text with %1 and %2 ("Página %1 de %2"), date items a date format.
    ReportItem &addSystem(const QString &name, SystemValue value, const QRectF &rect);
    ReportItem &addImage(const QString &name, const QRectF &rect);
    ReportItem &addLine(const QString &name, const QPointF &from, const QPointF &to);
    ReportItem &addBox(const QString &name, const QRectF &rect);

    ReportItem *item(const QString &name) const;
    const std::vector<std::unique_ptr<ReportItem>> &items() const { return m_items; }

    // Runs each time the band is about to print, with the page number (and, in a two-pass run, the page
    // count) known; it may show, hide, move or change items and the band itself.
    void setBeforePrint(Handler handler) { m_beforePrint = std::move(handler); }
    const Handler &beforePrint() const { return m_beforePrint; }

private:
    ReportItem &add(ReportItem::Kind kind, const QString &name, const QRectF &rect);

    BandKind m_kind;
    double m_height = 0.0;
    bool m_visible = true;
    std::vector<std::unique_ptr<ReportItem>> m_items;
    Handler m_beforePrint;
};

} // namespace armavelo::reports
