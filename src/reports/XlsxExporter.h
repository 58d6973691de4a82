#pragma once

#include "PageSink.h"
#include "ReportFont.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

namespace armavelo {
class ReplacementFile;
}

namespace armavelo::reports {

struct PageItem;

// Writes laid-out pages as an XLSX workbook with one sheet, page after page as the preview shows
// them, each page as it comes (the library's constant-memory mode: rows go to the file in order and
// are not kept). The left edges of the texts that may print (the outline's spans) make the columns,
// known before the first row; the tops of each page's texts make its rows. A row is as tall as its
// tallest text, or as the part of a picture beside it, never as the blank space below it (the gap
// above a page footer would make a huge row). Texts that read as Brazilian numbers ("1.234,56",
// "0001", "12,50%") become numeric cells that look the same; pictures keep their place and size;
// frames, lines and boxes become cell borders, so those a report hides stay hidden.
//
// The file is written beside its target and renamed over it only when whole and read back intact;
// dropped unfinished, it leaves nothing.
class XlsxExporter : public PageSink
{
public:
    // A sheet holds at most `rowsPerSheet` rows (the spreadsheet's own limit unless a test says
    // fewer): a page that would pass it starts a new sheet.
    explicit XlsxExporter(const QString &path, int rowsPerSheet = maxRowsPerSheet);
    static constexpr int maxRowsPerSheet = 1048576;
    ~XlsxExporter() override;

    bool begin(const ReportOutline &outline) override;
    bool addPage(const ReportPage &page) override;
    bool finish() override;
    QString errorString() const override { return m_error; }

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

    // What makes two cells share a format.
    struct FormatKey
    {
        QString family;
        double pointSize = 0;
        int style = 0;
        int alignment = 0;
        bool wordWrap = false;
        int borders = 0;
        QString numberFormat;
        bool hasText = false;
        bool operator==(const FormatKey &) const = default;
        friend size_t qHash(const FormatKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.family, key.pointSize, key.style, key.alignment, key.wordWrap, key.borders,
                              key.numberFormat, key.hasText);
        }
    };

    bool fail(const QString &message);
    void addSheet();
    void setPageBreaks();
    int columnAt(double x) const;
    int rowAt(double y) const;
    std::pair<int, int> columnsCovering(double left, double right) const;
    void placeText(const PageItem &item);
    void placePicture(const PageItem &item);
    // Borders along the sides (FrameSide flags) of a rectangle of the page.
    void placeEdges(const QRectF &rect, int sides);
    void addBorder(int row, int column, int side);
    void limitMerges();
    lxw_format *formatFor(const Cell &cell);

    QString m_path;
    int m_rowsPerSheet;
    ReportOutline m_outline;
    int m_sheets = 0;
    std::unique_ptr<ReplacementFile> m_file;
    QString m_error;
    std::vector<double> m_columnEdges; // millimetres; one more than the columns
    int m_nextRow = 0;                 // first sheet row of the next page
    std::vector<int> m_pageStarts;     // first row of each page of the sheet after its first (page breaks)
    std::vector<std::vector<std::uint32_t>> m_breaks; // per sheet, the rows as the library was given them
    // The page being written: its row tops (mm), first sheet row and cells (row, column).
    std::vector<double> m_rowTops;
    int m_firstRow = 0;
    QMap<std::pair<int, int>, Cell> m_cells;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QHash<FormatKey, lxw_format *> m_formats;
};

} // namespace armavelo::reports
