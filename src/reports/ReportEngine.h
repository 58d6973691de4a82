#pragma once

#include "PageSink.h"
#include "ReportContext.h"
#include "ReportDocument.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariantList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace armavelo::reports {

class ReportBand;
class ReportDefinition;
class ReportGroup;
class ReportItem;
class ReportVariable;
class RowSource;

// Lays a report definition out over its rows, page by page. With two passes the first one only
// counts the pages, so that the events of the second know the page count.
//
// A group kept together is laid out from a checkpoint; when a page break would fall inside it, the
// page is taken back to the checkpoint and the group's rows are laid out again on a new page. All
// checkpoints lie on the current page, so only that page is ever held: finished pages go to the
// document or, streamed, to a sink.
class ReportEngine
{
public:
    ReportEngine(ReportDefinition &report, RowSource &rows);
    ~ReportEngine();

    // Lays the report out into a document that keeps every page; one run per engine
    // (ReportDefinition::run makes a new one each time).
    ReportDocument run();
    // The same, told how far it is; none when `progress` stopped it.
    std::optional<ReportDocument> run(const ReportProgressFunction &progress);
    // Lays the report out handing each finished page to `sink`, keeping none. A page count ("de N")
    // then takes a first pass that only counts. `progress` may stop the run (Cancelled); the sink is
    // not finished then, nor when it fails.
    ReportStreamResult stream(PageSink &sink, const ReportProgressFunction &progress = {});

private:
    using Handler = std::function<void(ReportContext &)>;

    // Everything laying out a kept-together group may have to undo.
    struct State
    {
        qsizetype itemCount = 0; // items on the current page
        qsizetype pendingPageCounts = 0;
        double y = 0.0;
        bool pageHasBody = false;
        std::vector<bool> groupOpen;
        QVariantList groupValues;
        QVariantList previousRow;
        bool hasPrevious = false;
        int rowNumber = 0;
        std::vector<double> sums;
        QVariantList variables;
    };

    struct Checkpoint
    {
        State state;
        int level = 0; // of the group that took it
    };

    class RowSpool;
    // Thrown to leave the layout when the progress function or the sink stops the run.
    struct Stop
    {
    };
    // Thrown when the rows kept for a second pass cannot be written.
    struct SpoolFailure
    {
        QString message;
    };

    void prepare();
    bool needsTwoPasses();
    bool hasPageCountItem();
    void runPasses();
    void runPass(int pass);
    void deliverPage();
    void reportProgress();
    bool fetchRow(QVariantList &row);

    // These return false when a kept-together group was taken back: the rows are then laid out again.
    bool processRow(const QVariantList &row);
    bool closeGroups(int fromLevel);
    bool openGroups(int fromLevel, const QVariantList &row);
    bool placeBand(ReportBand &band, const std::function<void()> &onRoom = {});
    bool makeRoom(double height);
    void rollback();

    void startPage();
    void finishPage();
    void newPage();
    void emitBand(const ReportBand &band, double top);
    QString itemText(const ReportItem &item);
    void calculate(const QVariantList &row);
    void resetValues(ResetPoint point, const QString &group = {});
    void fire(const Handler &handler, ReportBand *band, ReportGroup *group = nullptr);
    void setRow(const QVariantList *row);
    State saveState() const;
    void restoreState(const State &state);
    void warnUnknownField(const QString &field, const QString &where);

    ReportDefinition &m_report;
    RowSource &m_rows;
    ReportDocument m_document;
    ReportContext m_context;
    QDateTime m_printMoment;

    QHash<QString, int> m_fieldIndex; // lower-case field name -> column of the rows
    int m_fieldCount = 0;
    QHash<const ReportItem *, int> m_itemField;
    QHash<const ReportItem *, ReportVariable *> m_itemVariable;
    std::vector<ReportItem *> m_sumItems;
    std::vector<int> m_sumFields;
    std::vector<ReportGroup *> m_groups;
    std::vector<int> m_groupFields;

    // Rows of a source that cannot rewind are kept for the second pass, in a temporary file.
    bool m_keepRows = false;
    bool m_replayKept = false;
    std::unique_ptr<RowSpool> m_spool;

    ReportPage m_page;     // the page being laid out
    int m_pagesInPass = 0; // pages started in this pass
    qint64 m_rowsRead = 0; // rows read in this pass
    int m_passes = 1;
    bool m_counting = false; // a first pass that only counts pages: no items, no pages kept
    PageSink *m_sink = nullptr;
    ReportProgressFunction m_progress;
    ReportStreamResult::Outcome m_stopOutcome = ReportStreamResult::Outcome::Written;

    std::deque<QVariantList> m_pending;                      // rows taken back, to lay out again
    QList<QVariantList> m_log;                               // rows read since the outermost checkpoint
    std::vector<Checkpoint> m_checkpoints;                   // outermost first, all on the current page
    std::vector<std::pair<int, qsizetype>> m_pageCountItems; // (page, item) texts waiting for the count

    State m_state;
    double m_bodyBottom = 0.0;
};

} // namespace armavelo::reports
