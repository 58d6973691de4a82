/*
 * Defines the setters of a report item. Each one changes a single property and returns the item
 * itself, so that a report can chain calls while it builds or adjusts a layout.
 */
#include "ReportItem.h"

namespace armavelo::reports {

// A System item starts with the text "%1", so a page-number item prints only the page number until
// a caption such as "Página %1 de %2" replaces it.
ReportItem::ReportItem(Kind kind, const QString &name) : m_kind(kind), m_name(name)
{
    if (kind == Kind::System)
        m_text = QStringLiteral("%1");
}

ReportItem &ReportItem::setVisible(bool visible)
{
    m_visible = visible;
    // Returning the item lets calls be chained, for example
    // item.setLeft(10).setWidth(40).setBold(true).
    return *this;
}

ReportItem &ReportItem::setRect(const QRectF &rect)
{
    m_rect = rect;
    return *this;
}

ReportItem &ReportItem::moveTo(double left, double top)
{
    // This moves the rectangle's top left corner and keeps its size: a 30×5 mm item moved to (10,
    // 2) still covers 30×5 mm.
    m_rect.moveTo(left, top);
    return *this;
}

ReportItem &ReportItem::setLeft(double left)
{
    m_rect.moveLeft(left);
    return *this;
}

ReportItem &ReportItem::setTop(double top)
{
    m_rect.moveTop(top);
    return *this;
}

ReportItem &ReportItem::setWidth(double width)
{
    // The left and top edges stay where they are, and only the right edge moves.
    m_rect.setWidth(width);
    return *this;
}

ReportItem &ReportItem::setHeight(double height)
{
    m_rect.setHeight(height);
    return *this;
}

ReportItem &ReportItem::setText(const QString &text)
{
    m_text = text;
    return *this;
}

ReportItem &ReportItem::setField(const QString &field)
{
    m_field = field;
    return *this;
}

ReportItem &ReportItem::setSource(const QString &source)
{
    m_source = source;
    return *this;
}

ReportItem &ReportItem::setFormat(const QString &format)
{
    m_format = format;
    return *this;
}

ReportItem &ReportItem::setSystemValue(SystemValue value)
{
    m_systemValue = value;
    return *this;
}

// The group name is stored together with the reset point. It defaults to empty, for reset points
// that name no group.
ReportItem &ReportItem::setReset(ResetPoint reset, const QString &group)
{
    m_reset = reset;
    m_resetGroup = group;
    return *this;
}

ReportItem &ReportItem::setFont(const ReportFont &font)
{
    m_font = font;
    return *this;
}

ReportItem &ReportItem::setFontSize(double pointSize)
{
    // Only the size changes. Family, weight and style stay as they were.
    m_font.pointSize = pointSize;
    return *this;
}

ReportItem &ReportItem::setBold(bool bold)
{
    m_font.bold = bold;
    return *this;
}

ReportItem &ReportItem::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    return *this;
}

ReportItem &ReportItem::setWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    return *this;
}

ReportItem &ReportItem::setFrame(int sides)
{
    m_frame = sides;
    return *this;
}

ReportItem &ReportItem::setLineWidth(double width)
{
    m_lineWidth = width;
    return *this;
}

ReportItem &ReportItem::setImage(const QByteArray &bytes)
{
    m_image = bytes;
    return *this;
}

ReportItem &ReportItem::setKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
    return *this;
}

} // namespace armavelo::reports
