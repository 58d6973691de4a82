#pragma once

#include "ReportFont.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

namespace armavelo::reports {

class ReportDocument;
struct PageItem;

// Writes a laid-out document as an XLSX workbook with one sheet, page after page as the preview shows
// them. The left edges of the texts make the columns and their tops the rows of each page; a row is as
// tall as its tallest text, or as the part of a picture beside it, never as the blank space below it
// (the gap above a page footer would make a huge row). Texts that read as Brazilian
// numbers ("1.234,56", "0001", "12,50%") become numeric cells that look the same; pictures keep their
// place and size; frames, lines and boxes become cell borders, so those a report hides stay hidden.
class XlsxExporter
{
public:
    explicit XlsxExporter(const ReportDocument &document);

    bool write(const QString &path, QString *error = nullptr);
    static bool write(const ReportDocument &document, const QString &path, QString *error = nullptr)
    {
        return XlsxExporter(document).write(path, error);
    }

private:
    struct Cell
    {
        QString text;
        bool numeric = false;
        double number = 0.0;
        QString numberFormat;
        ReportFont font;
        Qt::Alignment alignment;
        bool wordWrap = false;
        int borders = 0;
        bool hasText = false;
        int lastColumn = -1; // merged to here when wider than its column
    };
    struct Picture
    {
        int row = 0;
        int column = 0;
        double xOffset = 0.0; // pixels
        double yOffset = 0.0;
        double xScale = 1.0;
        double yScale = 1.0;
        QByteArray png;
    };

    void buildColumns();
    void buildRows();
    int columnAt(double x) const;
    int rowAt(int page, double y) const;
    std::pair<int, int> columnsCovering(double left, double right) const;
    void placeText(int page, const PageItem &item);
    void placePicture(int page, const PageItem &item);
    // Borders along the sides (FrameSide flags) of a rectangle of a page.
    void placeEdges(int page, const QRectF &rect, int sides);
    void addBorder(int row, int column, int side);
    void limitMerges();
    lxw_format *formatFor(const Cell &cell);

    const ReportDocument &m_document;
    std::vector<double> m_columnEdges;          // millimetres; one more than the columns
    std::vector<std::vector<double>> m_rowTops; // per page, millimetres
    std::vector<int> m_firstRow;                // per page, row of the sheet
    std::vector<double> m_rowHeights;           // per sheet row, millimetres
    QMap<std::pair<int, int>, Cell> m_cells;    // (row, column)
    QList<Picture> m_pictures;
    lxw_workbook *m_workbook = nullptr;
    QHash<QString, lxw_format *> m_formats;
};

} // namespace armavelo::reports
