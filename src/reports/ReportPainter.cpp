/*
 * Turns laid-out pages, measured in millimetres, into drawing on a paint device, and streams them
 * into a PDF file. paintPage converts each item's rectangle to device pixels and draws text,
 * pictures, lines and boxes, using fitText and imageRect for the sizing decisions. PdfFileSink
 * owns a replacement file, a PDF writer on that file's device and a painter on that writer. It
 * needs begin, then any number of addPage calls, then finish, and only finish commits the file
 * over its target.
 */
#include "ReportPainter.h"

#include "ReportPage.h"

#include "app/DisplayFormat.h"
#include "app/ReplacementFile.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace armavelo::reports {

namespace {

constexpr double millimetresPerInch = 25.4;

// Margins are zero because item rectangles are measured from the paper's top left corner, which
// also makes them the painter's origin.
QPageLayout a4Layout(PageOrientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Each side is drawn only when its flag is set, so FrameTop | FrameBottom gives two horizontal
// rules and no box.
void drawFrame(QPainter &painter, const QRectF &r, int sides)
{
    if (sides & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (sides & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (sides & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

QFont ReportPainter::toFont(const ReportFont &font)
{
    QFont result(font.family);
    result.setPointSizeF(font.pointSize);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    return result;
}

ReportPainter::FittedText ReportPainter::fitText(const QString &text, const QFont &font, double width,
                                                 QPaintDevice *device)
{
    // Widths are measured against the target device, so the fit matches what that device will
    // actually draw.
    const auto advance = [&](const QFont &f) { return QFontMetricsF(f, device).horizontalAdvance(text); };
    const double natural = advance(font);
    // Text that already fits, or empty text, keeps its font untouched.
    if (natural <= width || text.isEmpty())
        return {font, text};
    constexpr double smallest = 0.5;
    QFont smaller = font;
    // Example: a natural width of 100 in a 60-wide box gives a scale of 0.6 × 0.98 = 0.588, so an
    // 8 pt font becomes about 4.7 pt. The 0.98 leaves room for rounding. A box that would need a
    // scale below 0.5 still gets 0.5.
    const double scale = std::max(smallest, width / natural * 0.98);
    smaller.setPointSizeF(font.pointSizeF() * scale);
    // The text is measured again because widths do not scale exactly with point size.
    if (advance(smaller) <= width)
        return {smaller, text};
    // A number that still does not fit is replaced by "###" as a whole, so a truncated figure is
    // never shown.
    if (DisplayFormat::readNumber(text))
        return {smaller, QStringLiteral("###")};
    return {smaller, QFontMetricsF(smaller, device).elidedText(text, Qt::ElideRight, width)};
}

QRectF ReportPainter::imageRect(const QRectF &area, const QSize &imageSize, bool keepAspectRatio)
{
    // Without a known image size there is no ratio to keep, so the picture is stretched over the
    // whole area.
    if (!keepAspectRatio || imageSize.isEmpty())
        return area;
    const QSizeF fitted = QSizeF(imageSize).scaled(area.size(), Qt::KeepAspectRatio);
    // Example: a 200×100 picture in a 50×50 area is scaled to 50×25 and offset 12.5 down, which
    // centres it vertically.
    return QRectF(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
                  fitted.width(), fitted.height());
}

void ReportPainter::paintPage(QPainter &painter, const ReportPage &page)
{
    // Millimetres to device pixels.
    const double sx = painter.device()->logicalDpiX() / millimetresPerInch;
    // At 300 dpi, sx is 300 / 25.4, about 11.8 pixels per millimetre.
    const double sy = painter.device()->logicalDpiY() / millimetresPerInch;
    const auto toDevice = [sx, sy](const QRectF &mm) {
        return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy);
    };
    // The save and restore pair leaves the caller's painter state as it was before the page was
    // drawn.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PageItem &item : page.items) {
        const QRectF r = toDevice(item.rect);
        // A 0.2 mm line is about 2.4 pixels at 300 dpi. The pen is never thinner than one pixel,
        // so thin lines still show on low-resolution screens.
        QPen pen(Qt::black, std::max(1.0, item.lineWidth * sx));
        // Flat caps make lines end exactly at their endpoints instead of overrunning them by half
        // the pen width.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (item.kind) {
        case PageItem::Kind::Text: {
            int flags = int(item.alignment);
            // Wrapped text is drawn at its own size over several lines, so it never goes through
            // fitText.
            if (item.wordWrap) {
                painter.setFont(toFont(item.font));
                painter.drawText(r, flags | Qt::TextWordWrap, item.text);
                break;
            }
            const FittedText fitted = fitText(item.text, toFont(item.font), r.width(), painter.device());
            painter.setFont(fitted.font);
            painter.drawText(r, flags, fitted.text);
            break;
        }
        case PageItem::Kind::Image: {
            QImage image;
            // Bytes that do not decode as an image draw nothing, and the page carries on with its
            // other items.
            if (image.loadFromData(item.image))
                painter.drawImage(imageRect(r, image.size(), item.keepAspectRatio), image);
            break;
        }
        case PageItem::Kind::Line:
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case PageItem::Kind::Box:
            painter.drawRect(r);
            break;
        }
        // Lines and boxes are already outlines, so only text and images get the extra frame sides.
        if (item.frame != NoFrame && item.kind != PageItem::Kind::Line && item.kind != PageItem::Kind::Box)
            drawFrame(painter, r, item.frame);
    }
    painter.restore();
}

PdfFileSink::PdfFileSink(const QString &path) : m_path(path) {}

PdfFileSink::~PdfFileSink()
{
    // Unfinished: the painter lets go of the writer before the temporary file goes.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QString PdfFileSink::errorString() const
{
    // When the file has no message of its own, a generic message naming the path is used instead.
    const QString error = m_file ? m_file->errorString() : QString();
    return error.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo %1.").arg(m_path) : error;
}

bool PdfFileSink::begin(const ReportOutline &outline)
{
    // The painter does not report write errors, the file does.
    m_file = std::make_unique<ReplacementFile>(m_path);
    if (!m_file->open())
        return false;
    // The writer writes into the replacement file's device, so the output lands beside the target
    // until commit renames it.
    m_writer = std::make_unique<QPdfWriter>(&m_file->device());
    m_writer->setTitle(outline.documentName);
    m_writer->setCreator(QStringLiteral("Armavelo"));
    m_writer->setPageLayout(a4Layout(outline.orientation));
    m_painter = std::make_unique<QPainter>();
    // The painter can begin only after the page layout is set, and its result is what begin
    // reports.
    return m_painter->begin(m_writer.get());
}

bool PdfFileSink::addPage(const ReportPage &page)
{
    // After a failed begin, or after finish, the painter is inactive and no page is accepted.
    if (!m_painter || !m_painter->isActive())
        return false;
    // Every page except the first starts with newPage, because the writer already opens the first
    // page when the painter begins.
    if (m_pages++ > 0)
        m_writer->newPage();
    ReportPainter::paintPage(*m_painter, page);
    return true;
}

bool PdfFileSink::finish()
{
    if (!m_painter || !m_painter->isActive())
        return false;
    // The file is committed only when the painter ended cleanly. Otherwise it is left uncommitted.
    return m_painter->end() && m_file->commit();
}

} // namespace armavelo::reports
