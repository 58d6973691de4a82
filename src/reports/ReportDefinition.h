#pragma once

#include "PageSink.h"
#include "ReportBand.h"
#include "ReportContext.h"
#include "ReportGroup.h"
#include "ReportTypes.h"
#include "ReportVariable.h"

#include <QDateTime>
#include <QHash>
#include <QMarginsF>
#include <QSizeF>
#include <QVariantHash>

#include <memory>
#include <optional>
#include <vector>

namespace armavelo::reports {

class ReportDocument;
class RowSource;

// A report's layout: A4 paper, its bands, groups and variables, and the single-row records (such as
// the company header) that items can read besides the report's rows. A report is this layout, the
// rows of its query and its variables' calculations; run() lays it out into a ReportDocument.
//
// Page header at the top of each page, title once after it, then for each row the headers of the
// groups that start, the detail band, and the footers of the groups that end; the summary after the
// last row; the page footer at the bottom of each page.
class ReportDefinition
{
public:
    ReportDefinition();
    ~ReportDefinition();
    ReportDefinition(const ReportDefinition &) = delete;
    ReportDefinition &operator=(const ReportDefinition &) = delete;

    // Name of the print job and of the PDF document.
    const QString &documentName() const { return m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }

    PageOrientation orientation() const { return m_orientation; }
    void setOrientation(PageOrientation orientation) { m_orientation = orientation; }
    // A4 in millimetres, turned by the orientation.
    QSizeF pageSize() const;
    // Millimetres; 6.35 on every side unless set.
    QMarginsF margins() const { return m_margins; }
    void setMargins(const QMarginsF &margins) { m_margins = margins; }
    // Width between the side margins: the width the bands have.
    double bodyWidth() const;

    ReportBand &title() { return m_title; }
    ReportBand &pageHeader() { return m_pageHeader; }
    ReportBand &detail() { return m_detail; }
    ReportBand &pageFooter() { return m_pageFooter; }
    ReportBand &summary() { return m_summary; }

    // Each new group nests inside the ones added before it.
    ReportGroup &addGroup(const QString &name, const QString &breakField);
    ReportGroup *group(const QString &name) const;
    const std::vector<std::unique_ptr<ReportGroup>> &groups() const { return m_groups; }

    ReportVariable &addVariable(const QString &name, VariableType type);
    ReportVariable *variable(const QString &name) const;
    const std::vector<std::unique_ptr<ReportVariable>> &variables() const { return m_variables; }

    // An item of any band, by name.
    ReportItem *item(const QString &name) const;
    // Every band, in the order of a page: title, page header, group headers, detail, group footers
    // (innermost first), page footer, summary.
    std::vector<ReportBand *> bands();

    // The values of a single row that items with setSource(source) read (field names in any case).
    void setRecord(const QString &source, const QVariantHash &values);
    QVariant recordValue(const QString &source, const QString &field) const;

    // Lines, boxes and item frames; a report hides them all for a spreadsheet file.
    bool frameLinesVisible() const { return m_frameLinesVisible; }
    void setFrameLinesVisible(bool visible) { m_frameLinesVisible = visible; }

    // Two passes give the events the page count. Runs with band events always take two.
    bool twoPass() const { return m_twoPass; }
    void setTwoPass(bool twoPass) { m_twoPass = twoPass; }

    // The moment the print date items show; the start of each run when not set.
    QDateTime printDateTime() const { return m_printDateTime; }
    void setPrintDateTime(const QDateTime &moment) { m_printDateTime = moment; }

    ReportDocument run(RowSource &rows);
    // The same, told how far it is; none when `progress` stopped it.
    std::optional<ReportDocument> run(RowSource &rows, const ReportProgressFunction &progress);
    // Lays the report out page by page into `sink`, keeping no page (see ReportEngine::stream).
    ReportStreamResult stream(RowSource &rows, PageSink &sink, const ReportProgressFunction &progress = {});

private:
    QString m_documentName;
    PageOrientation m_orientation = PageOrientation::Portrait;
    QMarginsF m_margins{6.35, 6.35, 6.35, 6.35};
    ReportBand m_title{BandKind::Title};
    ReportBand m_pageHeader{BandKind::PageHeader};
    ReportBand m_detail{BandKind::Detail};
    ReportBand m_pageFooter{BandKind::PageFooter};
    ReportBand m_summary{BandKind::Summary};
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    std::vector<std::unique_ptr<ReportVariable>> m_variables;
    QHash<QString, QHash<QString, QVariant>> m_records;
    bool m_frameLinesVisible = true;
    bool m_twoPass = false;
    QDateTime m_printDateTime;
};

} // namespace armavelo::reports
