#pragma once

#include "ReportPage.h"
#include "ReportTypes.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace armavelo::reports {

class PageSink;

// The result of a report run: laid-out pages that tests read and the destinations draw. Painting is
// the same for the printer, the screen preview and a PDF file, so all three show the same pages; the
// spreadsheet file is written from the same pages.
class ReportDocument
{
public:
    const QString &documentName() const { return m_documentName; }
    PageOrientation orientation() const { return m_orientation; }
    // Millimetres.
    QSizeF pageSize() const { return m_pageSize; }

    const QList<ReportPage> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    const ReportPage &page(int index) const { return m_pages.at(index); }
    // The detail rows the run went through.
    int rowCount() const { return m_rowCount; }
    // Layout faults found by the run, such as fields the rows do not have.
    const QStringList &warnings() const { return m_warnings; }

    // Texts of the items of that name over all pages, in order.
    QStringList texts(const QString &name) const;

    // Draws one page with the paper's top left corner at the painter's origin, at the device's resolution.
    void paint(QPainter &painter, int pageIndex) const;
    bool writePdf(const QString &path, QString *error = nullptr) const;
    bool writeXlsx(const QString &path, QString *error = nullptr) const;
    // Hands every page to `sink`, the spans of the outline taken from all pages.
    bool writeTo(PageSink &sink, QString *error = nullptr) const;

private:
    friend class ReportEngine;

    QString m_documentName;
    PageOrientation m_orientation = PageOrientation::Portrait;
    QSizeF m_pageSize{210.0, 297.0};
    QList<ReportPage> m_pages;
    int m_rowCount = 0;
    QStringList m_warnings;
};

} // namespace armavelo::reports
