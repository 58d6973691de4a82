/*
 * Turns laid-out report pages into an xlsx workbook through libxlsxwriter in constant-memory mode.
 * begin() fixes one column grid for the whole export from the outline's spans and opens the
 * workbook on a temporary file. Each addPage() clusters item tops into rows below the previous
 * page, places texts into cells and limits their merges, then turns boxes, lines and picture
 * frames into cell borders and inserts pictures. Finally it writes the rows in order. finish()
 * sets page breaks, closes the workbook, checks the zip and commits the file. The calls must run
 * as begin, addPage repeatedly, then finish.
 */
#include "XlsxExporter.h"

#include "ReportPage.h"
#include "ReportPainter.h"
#include "ZipCheck.h"
#include "app/DisplayFormat.h"
#include "app/ReplacementFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace armavelo::reports {

namespace {

constexpr double columnTolerance = 1.0; // mm: left edges closer than this share a column
constexpr double rowTolerance = 0.5;    // mm: tops closer than this share a row
constexpr double lineTolerance = 0.3;   // mm: a line thinner than this is horizontal or vertical
// 96 pixels and 72 points per inch, at 25.4 mm per inch.
constexpr double pixelsPerMillimetre = 96.0 / 25.4;
constexpr double pointsPerMillimetre = 72.0 / 25.4;
// 96 dpi in dots per metre: 96 / 0.0254 ≈ 3779.5, rounded.
constexpr int pixelsPerMetreAt96Dpi = 3780;
constexpr int maxSignificantDigits = 15; // what a spreadsheet number keeps

std::vector<double> clustered(std::vector<double> values, double tolerance)
{
    // Each cluster is kept as its smallest value, and a new cluster starts only when a value is
    // more than `tolerance` past that start. With 0.5, the values 10, 10.4, 10.8 and 11.2 give
    // {10, 10.8}.
    std::sort(values.begin(), values.end());
    std::vector<double> starts;
    for (double v : values) {
        if (starts.empty() || v - starts.back() > tolerance)
            starts.push_back(v);
    }
    return starts;
}

// The Excel number format that shows a number as the report's text did.
QString numberFormatFor(const QString &text)
{
    // Parentheses, percent sign and minus are dropped, and the rest is split at the decimal comma.
    // "1.234,50" gives "#,##0.00", "007" gives "000", and "(12,5%)" gives "0.0%;(0.0%)".
    const QString trimmed = text.trimmed();
    const bool parentheses = trimmed.startsWith(u'(');
    const bool percent = trimmed.endsWith(u'%');
    // Called for every number of a report: no regular expression here.
    QString core;
    core.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        if (c != u'(' && c != u')' && c != u'%' && c != u'-')
            core += c;
    }
    const QString integerPart = core.section(u',', 0, 0);
    const QString fraction = core.section(u',', 1);
    QString format;
    if (integerPart.contains(u'.'))
        format = QStringLiteral("#,##0");
    else if (integerPart.size() > 1 && integerPart.startsWith(u'0'))
        format = QString(integerPart.size(), u'0');
    else
        format = QStringLiteral("0");
    if (!fraction.isEmpty())
        format += u'.' + QString(fraction.size(), u'0');
    if (percent)
        format += u'%';
    if (parentheses)
        format += QStringLiteral(";(") + format + u')';
    return format;
}

int digitCount(const QString &text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }));
}

QString sheetName(const QString &documentName)
{
    QString name = documentName;
    // Drops the characters a sheet name may not hold and keeps at most 31 characters. A name left
    // empty falls back to "Relatório".
    name.remove(QRegularExpression(QStringLiteral(R"([\[\]:*?/\\'])")));
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Relatório") : name;
}

} // namespace

// `rowsPerSheet` caps the rows stacked on one sheet before addPage opens the next.
XlsxExporter::XlsxExporter(const QString &path, int rowsPerSheet) : m_path(path), m_rowsPerSheet(rowsPerSheet) {}

XlsxExporter::~XlsxExporter()
{
    // Unfinished: the library's workbook goes without writing anything, the temporary file with
    // the replacement file.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

bool XlsxExporter::fail(const QString &message)
{
    // Keeps the message for the caller and returns false, so failures end with "return fail(...)".
    m_error = message;
    return false;
}

bool XlsxExporter::begin(const ReportOutline &outline)
{
    std::vector<double> lefts;
    double right = 0.0;
    // Column edges are the clustered left edges of all spans, plus a closing edge at the rightmost
    // span end. Lefts 0, 0.4, 30 and 60 with right 90 give edges {0, 30, 60, 90}. The closing edge
    // is at least 10 past the last left edge, so the last column never has zero width.
    for (const auto &[left, spanRight] : outline.spans) {
        lefts.push_back(left);
        right = std::max(right, spanRight);
    }
    m_columnEdges = clustered(lefts, columnTolerance);
    if (m_columnEdges.empty())
        m_columnEdges.push_back(0.0);
    m_columnEdges.push_back(std::max(right, m_columnEdges.back() + 10.0));

    // The library writes the file by name: a temporary one beside the target, renamed over it only
    // when whole.
    m_file = std::make_unique<ReplacementFile>(m_path);
    // If ReplacementFile fails to open or finish, its own error string becomes the error, and no
    // workbook is created.
    if (!m_file->open() || !m_file->finish())
        return fail(m_file->errorString());
    const QByteArray fileName = m_file->temporaryPath().toLocal8Bit();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(fileName.constData(), &options);
    if (!m_workbook)
        return fail(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    m_outline.documentName = outline.documentName;
    m_outline.orientation = outline.orientation;
    addSheet();
    return true;
}

void XlsxExporter::addSheet()
{
    QString name = sheetName(m_outline.documentName);
    // Later sheets get a " (n)" suffix, and the name is cut so the total stays within 31
    // characters. " (2)" leaves 27 characters for the name.
    if (++m_sheets > 1) {
        const QString number = QStringLiteral(" (%1)").arg(m_sheets);
        name = name.left(31 - number.size()) + number;
    }
    m_sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
    worksheet_set_paper(m_sheet, 9); // A4
    if (m_outline.orientation == PageOrientation::Landscape)
        worksheet_set_landscape(m_sheet);
    else
        worksheet_set_portrait(m_sheet);
    worksheet_set_margins(m_sheet, 0.25, 0.25, 0.25, 0.25); // 6.35 mm
    worksheet_gridlines(m_sheet, LXW_HIDE_ALL_GRIDLINES);
    // Every sheet gets the same column widths in pixels. A 30 mm column is 30 × 96 / 25.4 ≈ 113.4,
    // stored as 113.
    for (size_t c = 0; c + 1 < m_columnEdges.size(); ++c) {
        const double width = (m_columnEdges[c + 1] - m_columnEdges[c]) * pixelsPerMillimetre;
        worksheet_set_column_pixels(m_sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(std::lround(width)), nullptr);
    }
    // Row numbering and page breaks start over on each sheet.
    m_nextRow = 0;
    m_pageStarts.clear();
}

void XlsxExporter::setPageBreaks()
{
    // Kept until the workbook is closed, in case the library reads them only then.
    std::vector<lxw_row_t> &breaks = m_breaks.emplace_back(m_pageStarts.begin(), m_pageStarts.end());
    // The break list passed to the library ends with a 0. A size above 1 therefore means at least
    // one real break.
    breaks.push_back(0);
    if (breaks.size() > 1)
        worksheet_set_h_pagebreaks(m_sheet, breaks.data());
}

int XlsxExporter::columnAt(double x) const
{
    // The closing edge is excluded, so positions past the last column map to the last column. With
    // edges {0, 30, 60, 90}, x = 29.5 plus the tolerance gives 30.5, which lands in column 1.
    const auto end = m_columnEdges.end() - 1;
    const auto it = std::upper_bound(m_columnEdges.begin(), end, x + columnTolerance);
    return std::max(0, int(it - m_columnEdges.begin()) - 1);
}

int XlsxExporter::rowAt(double y) const
{
    const auto it = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), y + rowTolerance);
    // Same search over the page's row tops, shifted by the sheet row where the page starts. A top
    // above every row maps to the page's first row.
    return m_firstRow + std::max(0, int(it - m_rowTops.begin()) - 1);
}

std::pair<int, int> XlsxExporter::columnsCovering(double left, double right) const
{
    int first = -1;
    int last = -1;
    for (size_t c = 0; c + 1 < m_columnEdges.size(); ++c) {
        // A column counts only when it overlaps [left, right] by more than the tolerance, so a
        // text merely touching an edge does not reach the next column. With no overlap the result
        // is {-1, -1}.
        if (m_columnEdges[c] < right - columnTolerance && m_columnEdges[c + 1] > left + columnTolerance) {
            if (first < 0)
                first = int(c);
            last = int(c);
        }
    }
    return {first, last};
}

void XlsxExporter::placeText(const PageItem &item)
{
    const int row = rowAt(item.rect.top());
    const int column = columnAt(item.rect.left());
    // m_cells is keyed by (row, column) and kept in that order; limitMerges and addBorder depend
    // on this order.
    Cell &cell = m_cells[{row, column}];
    if (cell.hasText) {
        // Two texts starting in the same cell share it.
        cell.text += u' ' + item.text;
        return;
    }
    cell.hasText = true;
    cell.text = item.text;
    cell.font = item.font;
    cell.alignment = item.alignment;
    cell.wordWrap = item.wordWrap;
    cell.borders |= item.frame;
    // The merge reaches the last column the text covers, and never lies left of the text's own
    // cell.
    cell.lastColumn = std::max(column, columnsCovering(item.rect.left(), item.rect.right()).second);
}

void XlsxExporter::limitMerges()
{
    // A text spreads over the columns it covers, up to the next text of its row.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        // Runs after every text is placed and before any border-only cell exists, so the cell next
        // in the same row is always a text.
        const auto next = std::next(it);
        if (next != m_cells.end() && next.key().first == it.key().first)
            it->lastColumn = std::min(it->lastColumn, next.key().second - 1);
    }
}

void XlsxExporter::addBorder(int row, int column, int side)
{
    // A border inside a merged text belongs to that text's cell.
    auto it = m_cells.upperBound({row, column});
    if (it != m_cells.begin()) {
        --it;
        // The last cell at or before (row, column) owns this column if it holds text in the same
        // row and its merge reaches the column.
        if (it.key().first == row && it->hasText && it->lastColumn >= column) {
            it->borders |= side;
            return;
        }
    }
    m_cells[{row, column}].borders |= side;
}

void XlsxExporter::placeEdges(const QRectF &rect, int sides)
{
    const std::vector<double> &tops = m_rowTops;
    if (tops.empty())
        return;
    const QRectF r = rect.normalized();
    const auto horizontal = [&](double y, double left, double right) {
        const auto [first, last] = columnsCovering(left, right);
        if (first < 0)
            return;
        // A horizontal edge becomes the top border of the first row starting at or below y, within
        // tolerance. Below every row top, it becomes the bottom border of the page's last row.
        const auto below = std::lower_bound(tops.begin(), tops.end(), y - rowTolerance);
        const bool onTop = below != tops.end();
        const int row = m_firstRow + int(onTop ? below - tops.begin() : tops.size() - 1);
        for (int c = first; c <= last; ++c)
            addBorder(row, c, onTop ? FrameTop : FrameBottom);
    };
    const auto vertical = [&](double x, double top, double bottom) {
        size_t edge = 0;
        // A vertical edge snaps to the nearest column edge. The closing edge becomes the right
        // border of the last column, and any other edge becomes the left border of the column it
        // opens.
        for (size_t e = 1; e < m_columnEdges.size(); ++e) {
            if (std::fabs(m_columnEdges[e] - x) < std::fabs(m_columnEdges[edge] - x))
                edge = e;
        }
        const bool rightEdge = edge + 1 == m_columnEdges.size();
        const int column = int(rightEdge ? edge - 1 : edge);
        for (size_t i = 0; i < tops.size(); ++i) {
            // The border is given to the rows whose tops fall within the edge's span.
            if (tops[i] >= top - rowTolerance && tops[i] < bottom - rowTolerance)
                addBorder(m_firstRow + int(i), column, rightEdge ? FrameRight : FrameLeft);
        }
    };
    if (sides & FrameTop)
        horizontal(r.top(), r.left(), r.right());
    if (sides & FrameBottom)
        horizontal(r.bottom(), r.left(), r.right());
    if (sides & FrameLeft)
        vertical(r.left(), r.top(), r.bottom());
    if (sides & FrameRight)
        vertical(r.right(), r.top(), r.bottom());
}

void XlsxExporter::placePicture(const PageItem &item)
{
    QImage image;
    // Image data that fails to decode is left out of the sheet.
    if (!image.loadFromData(item.image))
        return;
    const QRectF r = ReportPainter::imageRect(item.rect, image.size(), item.keepAspectRatio);
    const int row = rowAt(r.top());
    const int column = columnAt(r.left());
    lxw_image_options options = {};
    // The picture is anchored at the cell under its top-left corner. The offsets are its distance
    // from that cell's left edge and from the top of its row, in pixels.
    options.x_offset = int32_t(std::lround((r.left() - m_columnEdges[size_t(column)]) * pixelsPerMillimetre));
    options.y_offset = int32_t(std::lround((r.top() - m_rowTops[size_t(row - m_firstRow)]) * pixelsPerMillimetre));
    // A 20 mm wide target drawn from a 200-pixel image gives 20 × 96 / 25.4 / 200 ≈ 0.378.
    options.x_scale = r.width() * pixelsPerMillimetre / image.width();
    options.y_scale = r.height() * pixelsPerMillimetre / image.height();
    // Stored as PNG at 96 dpi, so the scale alone sets the size.
    image.setDotsPerMeterX(pixelsPerMetreAt96Dpi);
    image.setDotsPerMeterY(pixelsPerMetreAt96Dpi);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    worksheet_insert_image_buffer_opt(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                      reinterpret_cast<const unsigned char *>(png.constData()), size_t(png.size()),
                                      &options);
}

bool XlsxExporter::addPage(const ReportPage &page)
{
    if (!m_workbook)
        return fail(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    std::vector<double> tops;
    // Only texts and pictures make rows; lines and boxes only add borders to existing rows.
    for (const PageItem &item : page.items) {
        if (item.kind == PageItem::Kind::Text || item.kind == PageItem::Kind::Image)
            tops.push_back(item.rect.top());
    }
    m_rowTops = clustered(tops, rowTolerance);
    // The rows past the spreadsheet's limit would be lost: the page goes on a sheet of its own.
    if (m_nextRow > 0 && m_nextRow + qsizetype(m_rowTops.size()) > m_rowsPerSheet) {
        setPageBreaks();
        addSheet();
    }
    m_firstRow = m_nextRow;
    // Each page after the first on a sheet starts a page break, up to the library's
    // LXW_BREAKS_MAX.
    if (m_firstRow > 0 && m_pageStarts.size() < LXW_BREAKS_MAX)
        m_pageStarts.push_back(m_firstRow);
    m_nextRow += int(m_rowTops.size());
    m_cells.clear();

    // A row is as tall as what it holds, not the space down to the next row: the blank above a
    // footer is no row's content. A text needs its own height; a picture reaches down through the
    // rows beside it, which keep the spacing it covers, as on paper.
    std::vector<double> heights(m_rowTops.size(), 0.0);
    for (const PageItem &item : page.items) {
        if (item.kind != PageItem::Kind::Text && item.kind != PageItem::Kind::Image)
            continue;
        const size_t first = size_t(rowAt(item.rect.top()) - m_firstRow);
        if (item.kind == PageItem::Kind::Text) {
            heights[first] = std::max(heights[first], item.rect.height());
            continue;
        }
        const double bottom = item.rect.bottom();
        // A picture with top 10 and bottom 40, beside rows starting at 10, 15 and 50, makes row 0
        // 5 high and row 1 25 high. It stops before row 2, whose top lies below its bottom.
        for (size_t i = first; i < m_rowTops.size(); ++i) {
            if (i > first && m_rowTops[i] >= bottom - rowTolerance)
                break;
            const double end = i + 1 < m_rowTops.size() ? std::min(bottom, m_rowTops[i + 1]) : bottom;
            heights[i] = std::max(heights[i], end - m_rowTops[i]);
        }
    }

    // Texts are placed first and their merges limited before any borders are added; addBorder
    // relies on those merges to put inner borders on the text's cell.
    for (const PageItem &item : page.items) {
        if (item.kind == PageItem::Kind::Text)
            placeText(item);
    }
    limitMerges();
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Box:
            placeEdges(item.rect, FrameAll);
            break;
        case PageItem::Kind::Line:
            // Only horizontal and vertical lines have a border to become; slanted ones are left out.
            if (std::fabs(item.rect.height()) < lineTolerance)
                placeEdges(item.rect, FrameTop);
            else if (std::fabs(item.rect.width()) < lineTolerance)
                placeEdges(item.rect, FrameLeft);
            break;
        case PageItem::Kind::Image:
            placePicture(item);
            placeEdges(item.rect, item.frame);
            break;
        case PageItem::Kind::Text:
            break;
        }
    }

    // Rows in order, each row's height before its cells: the library writes a row out when the next
    // one starts.
    auto it = m_cells.begin();
    for (size_t r = 0; r < heights.size(); ++r) {
        const int row = m_firstRow + int(r);
        worksheet_set_row(m_sheet, lxw_row_t(row), heights[r] * pointsPerMillimetre, nullptr);
        for (; it != m_cells.end() && it.key().first == row; ++it) {
            Cell &cell = *it;
            const auto column = lxw_col_t(it.key().second);
            if (cell.hasText) {
                const std::optional<double> number = DisplayFormat::readNumber(cell.text);
                // A number is written as a number only with at most 15 digits; longer ones stay
                // text so no digit is lost.
                cell.numeric = number.has_value() && digitCount(cell.text) <= maxSignificantDigits;
                if (cell.numeric) {
                    cell.number = *number;
                    cell.numberFormat = numberFormatFor(cell.text);
                }
            }
            lxw_format *format = formatFor(cell);
            if (!cell.hasText) {
                worksheet_write_blank(m_sheet, lxw_row_t(row), column, format);
                continue;
            }
            // The merged range is laid down first, and the write below puts the value in its first
            // cell.
            if (cell.lastColumn > it.key().second)
                worksheet_merge_range(m_sheet, lxw_row_t(row), column, lxw_row_t(row), lxw_col_t(cell.lastColumn), "",
                                      format);
            if (cell.numeric)
                worksheet_write_number(m_sheet, lxw_row_t(row), column, cell.number, format);
            else
                worksheet_write_string(m_sheet, lxw_row_t(row), column, cell.text.toUtf8().constData(), format);
        }
    }
    // Cells are per page: they are cleared after each page is written.
    m_cells.clear();
    return true;
}

bool XlsxExporter::finish()
{
    if (!m_workbook)
        return fail(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
    // The last sheet's page breaks are set here; earlier sheets set theirs in addPage before a new
    // sheet starts.
    setPageBreaks();
    const lxw_error result = workbook_close(m_workbook);
    // Set to null right after closing, so the destructor, addPage and finish never use the closed
    // workbook.
    m_workbook = nullptr;
    const QString target = QDir::toNativeSeparators(m_path);
    if (result != LXW_NO_ERROR)
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                        .arg(target, QString::fromUtf8(lxw_strerror(result))));
    // The library overlooks failed writes of its own (a full disk): read back what it left.
    QString problem;
    if (!ZipCheck::isWhole(m_file->temporaryPath(), &problem))
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1: a gravação ficou incompleta (%2; disco "
                                   "cheio?).")
                        .arg(target, problem));
    if (!m_file->commit())
        return fail(m_file->errorString());
    return true;
}

lxw_format *XlsxExporter::formatFor(const Cell &cell)
{
    // The font flags are packed as bold 1, italic 2 and underline 4, so bold underlined text is 5.
    // The number format counts only for numeric cells, so equal cells share one workbook format.
    const FormatKey key{cell.font.family,
                        cell.font.pointSize,
                        int(cell.font.bold) | int(cell.font.italic) << 1 | int(cell.font.underline) << 2,
                        int(cell.alignment & Qt::AlignHorizontal_Mask),
                        cell.wordWrap,
                        cell.borders,
                        cell.numeric ? cell.numberFormat : QString(),
                        cell.hasText};
    if (lxw_format *existing = m_formats.value(key))
        return existing;
    lxw_format *format = workbook_add_format(m_workbook);
    // Border-only cells get no font, alignment or number format, only the borders set below.
    if (cell.hasText) {
        format_set_font_name(format, cell.font.family.toUtf8().constData());
        format_set_font_size(format, cell.font.pointSize);
        if (cell.font.bold)
            format_set_bold(format);
        if (cell.font.italic)
            format_set_italic(format);
        if (cell.font.underline)
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (cell.alignment & Qt::AlignRight)
            format_set_align(format, LXW_ALIGN_RIGHT);
        else if (cell.alignment & Qt::AlignHCenter)
            format_set_align(format, LXW_ALIGN_CENTER);
        else
            format_set_align(format, LXW_ALIGN_LEFT);
        // A row beside a picture may be taller than its text: keep texts at the top.
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        if (cell.wordWrap)
            format_set_text_wrap(format);
        if (cell.numeric)
            format_set_num_format(format, cell.numberFormat.toUtf8().constData());
    }
    if (cell.borders & FrameLeft)
        format_set_left(format, LXW_BORDER_THIN);
    if (cell.borders & FrameTop)
        format_set_top(format, LXW_BORDER_THIN);
    if (cell.borders & FrameRight)
        format_set_right(format, LXW_BORDER_THIN);
    if (cell.borders & FrameBottom)
        format_set_bottom(format, LXW_BORDER_THIN);
    m_formats.insert(key, format);
    return format;
}

} // namespace armavelo::reports
