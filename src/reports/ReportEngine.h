#pragma once

#include "ReportContext.h"
#include "ReportDocument.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariantList>

#include <deque>
#include <functional>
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
// page is taken back to the checkpoint and the group's rows are laid out again on a new page.
class ReportEngine
{
public:
    ReportEngine(ReportDefinition &report, RowSource &rows);

    // Lays the report out; one run per engine (ReportDefinition::run makes a new one each time).
    ReportDocument run();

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

    void prepare();
    bool needsTwoPasses();
    void runPass(int pass);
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

    // Rows of a source that cannot rewind are kept for the second pass.
    bool m_keepRows = false;
    bool m_replayKept = false;
    QList<QVariantList> m_keptRows;
    qsizetype m_keptIndex = 0;

    std::deque<QVariantList> m_pending;                      // rows taken back, to lay out again
    QList<QVariantList> m_log;                               // rows read since the outermost checkpoint
    std::vector<Checkpoint> m_checkpoints;                   // outermost first, all on the current page
    std::vector<std::pair<int, qsizetype>> m_pageCountItems; // (page, item) texts waiting for the count

    State m_state;
    double m_bodyBottom = 0.0;
};

} // namespace armavelo::reports
