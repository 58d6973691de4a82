/*
 * Each add method creates an item owned by the band, sets its rectangle, then sets what that kind
 * of item needs. It returns the item so callers can chain setters on it. Items stay in the order
 * they were added.
 */
#include "ReportBand.h"

namespace armavelo::reports {

ReportBand::ReportBand(BandKind kind) : m_kind(kind) {}

ReportBand &ReportBand::setHeight(double height)
{
    m_height = height;
    return *this;
}

ReportBand &ReportBand::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

ReportItem &ReportBand::add(ReportItem::Kind kind, const QString &name, const QRectF &rect)
{
    // The vector holds pointers, so an item never moves when the vector grows, and references
    // returned earlier stay valid.
    m_items.push_back(std::make_unique<ReportItem>(kind, name));
    return m_items.back()->setRect(rect);
}

ReportItem &ReportBand::addLabel(const QString &name, const QString &text, const QRectF &rect)
{
    return add(ReportItem::Kind::Label, name, rect).setText(text);
}

ReportItem &ReportBand::addField(const QString &name, const QString &field, const QRectF &rect, const QString &format)
{
    return add(ReportItem::Kind::Field, name, rect).setField(field).setFormat(format);
}

ReportItem &ReportBand::addVariable(const QString &name, const QString &variable, const QRectF &rect,
                                    const QString &format)
{
    // A variable's name goes in the same slot as a field name; the item's kind tells the two
    // apart.
    return add(ReportItem::Kind::Variable, name, rect).setField(variable).setFormat(format);
}

ReportItem &ReportBand::addSum(const QString &name, const QString &field, const QRectF &rect, const QString &format)
{
    return add(ReportItem::Kind::Sum, name, rect).setField(field).setFormat(format);
}

ReportItem &ReportBand::addSystem(const QString &name, SystemValue value, const QRectF &rect)
{
    // Page items get a text template where %1 is the page number and %2 the page count; date and
    // time items get a display format instead.
    ReportItem &item = add(ReportItem::Kind::System, name, rect).setSystemValue(value);
    switch (value) {
    case SystemValue::PageNumber:
        return item.setText(QStringLiteral("%1"));
    case SystemValue::PageCount:
        return item.setText(QStringLiteral("%2"));
    case SystemValue::PageNofM:
        return item.setText(QStringLiteral("Página %1 de %2"));
    case SystemValue::PrintDate:
        return item.setFormat(QStringLiteral("dd/MM/yyyy"));
    case SystemValue::PrintTime:
        return item.setFormat(QStringLiteral("hh:mm"));
    case SystemValue::PrintDateTime:
        return item.setFormat(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    // Reached only for a value outside the enumerators, which leaves the item with neither text
    // nor format.
    return item;
}

ReportItem &ReportBand::addImage(const QString &name, const QRectF &rect)
{
    return add(ReportItem::Kind::Image, name, rect);
}

ReportItem &ReportBand::addLine(const QString &name, const QPointF &from, const QPointF &to)
{
    // A line is stored as the rectangle spanning its two points; for example, (53.65, 110) to
    // (143.65, 110) gives a rectangle of height 0.
    return add(ReportItem::Kind::Line, name, QRectF(from, to));
}

ReportItem &ReportBand::addBox(const QString &name, const QRectF &rect)
{
    return add(ReportItem::Kind::Box, name, rect);
}

ReportItem *ReportBand::item(const QString &name) const
{
    // Returns the first item with the name, so a repeated name in one band hides the later items;
    // nullptr when there is none.
    for (const auto &item : m_items) {
        if (item->name() == name)
            return item.get();
    }
    return nullptr;
}

} // namespace armavelo::reports
