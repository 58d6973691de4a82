/*
 * Serves a finished document's pages to readers and destinations. Name lookups gather item texts
 * page by page, and painting draws one page through the shared page painter. Both file writers
 * build their sink and pass it to writeTo, which describes the document first, then sends the
 * pages in order and finishes the sink.
 */
#include "ReportDocument.h"

#include "ReportPainter.h"
#include "XlsxExporter.h"

namespace armavelo::reports {

QStringList ReportDocument::texts(const QString &name) const
{
    QStringList found;
    for (const ReportPage &page : m_pages)
        found << page.texts(name);
    return found;
}

void ReportDocument::paint(QPainter &painter, int pageIndex) const
{
    ReportPainter::paintPage(painter, m_pages.at(pageIndex));
}

bool ReportDocument::writePdf(const QString &path, QString *error) const
{
    PdfFileSink sink(path);
    return writeTo(sink, error);
}

bool ReportDocument::writeXlsx(const QString &path, QString *error) const
{
    XlsxExporter sink(path);
    return writeTo(sink, error);
}

bool ReportDocument::writeTo(PageSink &sink, QString *error) const
{
    ReportOutline outline;
    outline.documentName = m_documentName;
    outline.orientation = m_orientation;
    outline.pageSize = m_pageSize;
    for (const ReportPage &page : m_pages) {
        for (const PageItem &item : page.items) {
            // Only text and image items give the outline a horizontal span; lines and boxes add
            // none.
            if (item.kind == PageItem::Kind::Text || item.kind == PageItem::Kind::Image)
                outline.spans.emplace_back(item.rect.left(), item.rect.right());
        }
    }
    bool written = sink.begin(outline);
    // The loop stops at the first page the sink refuses, and finish is skipped after any failure,
    // leaving errorString for the caller.
    for (qsizetype i = 0; written && i < m_pages.size(); ++i)
        written = sink.addPage(m_pages[i]);
    written = written && sink.finish();
    if (!written && error)
        *error = sink.errorString();
    return written;
}

} // namespace armavelo::reports
