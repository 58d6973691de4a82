#pragma once

#include "PageSink.h"
#include "ReportFont.h"

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class QPaintDevice;
class QPdfWriter;

namespace armavelo {
class ReplacementFile;
}

namespace armavelo::reports {

struct ReportPage;

// Draws laid-out pages on any paint device: PDF files here, the printer and the print preview in
// the report windows' viewer.
class ReportPainter
{
public:
    // The paper's top left corner is the painter's origin; sizes follow the device's resolution.
    static void paintPage(QPainter &painter, const ReportPage &page);

    static QFont toFont(const ReportFont &font);

    // A one-line text as it is drawn in a box `width` device pixels wide: a text that does not fit is
    // drawn smaller, down to half its size; a number that still does not fit becomes "###" (never a
    // part of its digits), any other text is cut at its end with an ellipsis.
    struct FittedText
    {
        QFont font;
        QString text;
    };
    static FittedText fitText(const QString &text, const QFont &font, double width, QPaintDevice *device);
    // Where a picture of that size lands in its item: stretched over it, or scaled to fit and centred.
    static QRectF imageRect(const QRectF &area, const QSize &imageSize, bool keepAspectRatio);
};

// Writes pages into a PDF file as they come, one at a time. The file is written beside its target
// and renamed over it only when finished; dropped unfinished, it leaves nothing.
class PdfFileSink : public PageSink
{
public:
    explicit PdfFileSink(const QString &path);
    ~PdfFileSink() override;

    bool begin(const ReportOutline &outline) override;
    bool addPage(const ReportPage &page) override;
    bool finish() override;
    QString errorString() const override;

private:
    QString m_path;
    std::unique_ptr<ReplacementFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
};

} // namespace armavelo::reports
