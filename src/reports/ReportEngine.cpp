/*
 * Lays a report definition out over a row source band by band, producing pages that either build a
 * document or go one at a time to a sink. runPasses resolves items, sums and groups to row
 * columns, then runs one or two passes; a first pass only counts pages, so the second knows the
 * total. For each row, the changed groups are closed and opened and then the detail band is
 * placed, and placeBand breaks pages when a band does not fit. A kept-together group saves a
 * checkpoint of the layout state; a break inside it restores that state and lays the logged rows
 * out again on a fresh page.
 */
#include "ReportEngine.h"

#include "ReportDefinition.h"
#include "RowSource.h"
#include "app/DatabaseError.h"
#include "app/DisplayFormat.h"
#include "app/Money.h"

#include <QDataStream>
#include <QTemporaryFile>

#include <stdexcept>

namespace armavelo::reports {

namespace {

// Tolerance for bands that end exactly on the bottom of the body.
constexpr double fitTolerance = 1e-6;

// itemText only replaces %1, so this mark stays in page-count texts until the total is known:
// after the run for a kept document, or from the first pass when streaming.
const QString pageCountMark = QStringLiteral("%2");

// Rows read between two reports of progress (pages report each).
constexpr qint64 progressRowStep = 500;

// These two system values are the ones whose text waits for the page total.
bool isPageCountItem(const ReportItem &item)
{
    return item.kind() == ReportItem::Kind::System &&
           (item.systemValue() == SystemValue::PageCount || item.systemValue() == SystemValue::PageNofM);
}

// Numbers are read as money (four decimals, halves away from zero) before they are summed or shown,
// so the binary remainders of a query's sums neither add up nor tip a rounding. A value beyond
// money's range is taken as it is.
double asMoney(double value)
{
    try {
        return Money::fromDouble(value, Money::Rounding::HalfAwayFromZero).toDouble();
    } catch (const std::range_error &) {
        return value;
    }
}

// Both operands go through money so the running sum stays on four decimals; when money throws a
// range error the plain double sum is returned instead.
double addExactly(double sum, double value)
{
    try {
        const auto rounding = Money::Rounding::HalfAwayFromZero;
        return (Money::fromDouble(sum, rounding) + Money::fromDouble(value, rounding)).toDouble();
    } catch (const std::range_error &) {
        return sum + value;
    }
}

// Decimal places a numeric pattern shows.
int decimalsOf(const QString &pattern)
{
    // Counts the run of 0 or # right after the first point: "#,##0.00" gives 2, "0.0#%" gives 2,
    // and a pattern with no point gives 0.
    const qsizetype point = pattern.indexOf(u'.');
    if (point < 0)
        return 0;
    int count = 0;
    for (qsizetype i = point + 1; i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#'); ++i)
        ++count;
    return count;
}

// A value as a display pattern shows it; numbers under a numeric pattern of up to four decimals as
// money.
QString formatted(const QVariant &value, const QString &pattern)
{
    // Only doubles and floats count as numbers here; integers and every other type take the
    // general formatting.
    const bool number = !value.isNull() && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float);
    // Empty and date patterns, and patterns showing more decimals than money keeps, skip the money
    // rounding so no shown digit is lost.
    if (number && !pattern.isEmpty() && !DisplayFormat::isDatePattern(pattern) &&
        decimalsOf(pattern) <= Money::decimals)
        return DisplayFormat::formatNumber(asMoney(value.toDouble()), pattern);
    return DisplayFormat::format(value, pattern);
}

} // namespace

// Rows kept for a second pass in a temporary file, so that a big report does not hold them all;
// in memory when no temporary file can be made.
class ReportEngine::RowSpool
{
public:
    // When no temporary file can be opened the stream keeps no device, and append, rewind and next
    // then use the in-memory list.
    RowSpool()
    {
        if (m_file.open())
            m_stream.setDevice(&m_file);
    }

    void append(const QVariantList &row)
    {
        if (m_stream.device()) {
            // Each row goes in as one serialized QVariantList; any stream error stops the run
            // through fail.
            m_stream << row;
            if (m_stream.status() != QDataStream::Ok)
                fail();
        } else {
            m_memory.append(row);
        }
        // m_written counts rows in either store and bounds next, so reading never goes past the
        // last row written.
        ++m_written;
    }
    void rewind()
    {
        m_read = 0;
        if (m_stream.device()) {
            // Written data must be flushed and the file put back at its start before reading;
            // resetStatus clears the write side's status so reads start from Ok.
            if (!m_file.flush() || !m_file.seek(0))
                fail();
            m_stream.resetStatus();
        }
    }
    bool next(QVariantList &row)
    {
        if (m_read >= m_written)
            return false;
        if (m_stream.device())
            m_stream >> row;
        else
            row = m_memory.at(m_read);
        ++m_read;
        return true;
    }

private:
    // A report short of rows would be wrong without a word: a full disk stops the run.
    [[noreturn]] static void fail()
    {
        throw SpoolFailure{
            QStringLiteral("Não foi possível gravar as linhas do relatório num arquivo temporário (disco cheio?).")};
    }

    QTemporaryFile m_file;
    QDataStream m_stream;
    QList<QVariantList> m_memory;
    qint64 m_written = 0;
    qint64 m_read = 0;
};

ReportEngine::ReportEngine(ReportDefinition &report, RowSource &rows)
    : m_report(report), m_rows(rows), m_context(report)
{
}

ReportEngine::~ReportEngine() = default;

// Without a progress function and without a sink nothing throws Stop, so the optional always holds
// a document here.
ReportDocument ReportEngine::run()
{
    return *run(ReportProgressFunction());
}

std::optional<ReportDocument> ReportEngine::run(const ReportProgressFunction &progress)
{
    // A stop from the progress function yields no document; a spool failure leaves as a
    // DatabaseError carrying the spool's message.
    m_progress = progress;
    try {
        runPasses();
    } catch (const Stop &) {
        return std::nullopt;
    } catch (const SpoolFailure &failure) {
        throw DatabaseError(failure.message);
    }
    // The last pass has ended, so every recorded page-count text gets the total. Example: with
    // three pages, "Page 1 of %2" (already "Page %1 of %2" with %1 filled) becomes "Page 1 of 3".
    const QString count = QString::number(m_document.pageCount());
    for (const auto &[page, index] : m_pageCountItems) {
        QString &text = m_document.m_pages[page].items[index].text;
        text.replace(pageCountMark, count);
    }
    return m_document;
}

ReportStreamResult ReportEngine::stream(PageSink &sink, const ReportProgressFunction &progress)
{
    m_sink = &sink;
    m_progress = progress;
    ReportStreamResult result;
    ReportOutline outline;
    outline.documentName = m_report.documentName();
    outline.orientation = m_report.orientation();
    outline.pageSize = m_report.pageSize();
    // The sink begins before any page exists, so spans come from the definition's items shifted by
    // the left margin; lines and boxes give none.
    const double left = m_report.margins().left();
    for (ReportBand *band : m_report.bands()) {
        for (const auto &item : band->items()) {
            if (item->kind() != ReportItem::Kind::Line && item->kind() != ReportItem::Kind::Box)
                outline.spans.emplace_back(left + item->rect().left(), left + item->rect().right());
        }
    }
    try {
        // A sink refusing to begin or finish throws Stop with m_stopOutcome still Written, which
        // the handler below maps to Failed with the sink's error text.
        if (!sink.begin(outline))
            throw Stop{};
        runPasses();
        if (!sink.finish())
            throw Stop{};
    } catch (const SpoolFailure &failure) {
        result.outcome = ReportStreamResult::Outcome::Failed;
        result.error = failure.message;
    } catch (const Stop &) {
        result.outcome = m_stopOutcome == ReportStreamResult::Outcome::Cancelled
                             ? ReportStreamResult::Outcome::Cancelled
                             : ReportStreamResult::Outcome::Failed;
        if (result.outcome == ReportStreamResult::Outcome::Failed)
            result.error = sink.errorString();
    }
    // The count is of pages started in the pass that ran last, including a pass stopped part way.
    result.pageCount = m_pagesInPass;
    result.rowCount = m_document.m_rowCount;
    result.warnings = m_document.m_warnings;
    return result;
}

void ReportEngine::runPasses()
{
    // One moment serves the whole run, so every print-date item on every page shows the same time;
    // a valid moment on the definition takes precedence.
    m_printMoment = m_report.printDateTime().isValid() ? m_report.printDateTime() : QDateTime::currentDateTime();
    m_document.m_documentName = m_report.documentName();
    m_document.m_orientation = m_report.orientation();
    m_document.m_pageSize = m_report.pageSize();
    prepare();

    // Streamed pages go out at once: their page count is known only from a first pass.
    const int passes = needsTwoPasses() || (m_sink && hasPageCountItem()) ? 2 : 1;
    m_passes = passes;
    // A source that cannot go back to its start even now is read once and kept.
    m_keepRows = !m_rows.rewind() && passes > 1;
    if (m_keepRows)
        m_spool = std::make_unique<RowSpool>();
    for (int pass = 1; pass <= passes; ++pass) {
        if (pass > 1) {
            // From the second pass on, a spooled run reads the kept rows; the first pass read the
            // source and filled the spool.
            m_replayKept = m_keepRows;
            if (m_keepRows)
                m_spool->rewind();
            else
                m_rows.rewind();
        }
        // A first pass only counts the pages: its items would all be thrown away.
        m_counting = pass < passes;
        runPass(pass);
    }
}

void ReportEngine::prepare()
{
    // Field names are matched case-insensitively: they are stored lower-case and each lookup
    // lowers the item's field name.
    const QStringList names = m_rows.fieldNames();
    m_fieldCount = int(names.size());
    for (int i = 0; i < m_fieldCount; ++i)
        m_fieldIndex.insert(names[i].toLower(), i);
    m_context.m_fieldIndex = &m_fieldIndex;

    for (ReportBand *band : m_report.bands()) {
        for (const auto &owned : band->items()) {
            ReportItem *item = owned.get();
            switch (item->kind()) {
            case ReportItem::Kind::Field:
            case ReportItem::Kind::Image:
                // Items reading a named record through source take no column; itemText and
                // emitBand fetch their value from the definition instead.
                if (!item->field().isEmpty() && item->source().isEmpty()) {
                    const int index = m_fieldIndex.value(item->field().toLower(), -1);
                    // An unknown field is stored as -1; QVariantList::value(-1) returns a null
                    // QVariant, so such items show nothing rather than failing.
                    m_itemField.insert(item, index);
                    if (index < 0)
                        warnUnknownField(item->field(), item->name());
                }
                break;
            case ReportItem::Kind::Sum: {
                const int index = m_fieldIndex.value(item->field().toLower(), -1);
                if (index < 0)
                    warnUnknownField(item->field(), item->name());
                // m_sumItems and m_sumFields stay parallel: entry i of one belongs to entry i of
                // the other, and -1 marks a sum calculate leaves at zero.
                m_sumItems.push_back(item);
                m_sumFields.push_back(index);
                break;
            }
            case ReportItem::Kind::Variable:
                // A missing variable is stored as null, and itemText then prints an empty string
                // for the item.
                m_itemVariable.insert(item, m_report.variable(item->field()));
                if (!m_report.variable(item->field()))
                    m_document.m_warnings
                        << QStringLiteral("Variável inexistente: %1 (item %2)").arg(item->field(), item->name());
                break;
            default:
                break;
            }
        }
    }
    for (const auto &group : m_report.groups()) {
        const int index = m_fieldIndex.value(group->breakField().toLower(), -1);
        if (index < 0)
            warnUnknownField(group->breakField(), group->name());
        // Groups keep the definition's order, which is their nesting: level 0 is the outermost,
        // the one compared first in processRow.
        m_groups.push_back(group.get());
        m_groupFields.push_back(index);
    }
}

void ReportEngine::warnUnknownField(const QString &field, const QString &where)
{
    m_document.m_warnings << QStringLiteral("Campo inexistente nos dados: %1 (%2)").arg(field, where);
}

// A report-level flag, any band before-print handler or any group footer handler asks for a
// counting pass, so those handlers run with the page count known.
bool ReportEngine::needsTwoPasses()
{
    if (m_report.twoPass())
        return true;
    for (ReportBand *band : m_report.bands()) {
        if (band->beforePrint())
            return true;
    }
    for (const ReportGroup *group : m_groups) {
        if (group->beforeFooter() || group->afterFooter())
            return true;
    }
    return false;
}

bool ReportEngine::hasPageCountItem()
{
    for (ReportBand *band : m_report.bands()) {
        for (const auto &item : band->items()) {
            if (isPageCountItem(*item))
                return true;
        }
    }
    return false;
}

void ReportEngine::runPass(int pass)
{
    // The second pass is told the page count the first pass reached; a first pass sees 0.
    m_context.m_pass = pass;
    m_context.m_pageCount = pass > 1 ? m_pagesInPass : 0;
    m_pagesInPass = 0;
    m_rowsRead = 0;
    // Each pass starts from no pages, zero sums, cleared variables and no open group, so a second
    // pass lays out from the same start as the first.
    m_document.m_pages.clear();
    m_document.m_rowCount = 0;
    m_pageCountItems.clear();
    m_pending.clear();
    m_log.clear();
    m_checkpoints.clear();
    m_state = State();
    m_state.groupOpen.assign(m_groups.size(), false);
    m_state.groupValues = QVariantList(qsizetype(m_groups.size()));
    for (ReportItem *item : m_sumItems)
        item->setSumValue(0.0);
    for (const auto &variable : m_report.variables())
        variable->clear();
    setRow(nullptr);

    startPage();
    QVariantList row;
    // A false from processRow means a rollback pushed rows onto m_pending; the loop simply fetches
    // them again. It ends only when closeGroups(0) closes every group without a rollback.
    for (;;) {
        if (fetchRow(row)) {
            processRow(row);
            continue;
        }
        // Closing the last groups may still take a kept-together group back.
        if (closeGroups(0))
            break;
    }
    // The summary and the last page footer see the last row laid out, or no row when the source
    // was empty.
    setRow(m_state.hasPrevious ? &m_state.previousRow : nullptr);
    placeBand(m_report.summary());
    finishPage();
    // rowNumber is restored by a rollback, so replayed rows are not counted twice.
    m_document.m_rowCount = m_state.rowNumber;
}

bool ReportEngine::fetchRow(QVariantList &row)
{
    // Rows taken back by a rollback are read before any new row and are not counted again for
    // progress.
    if (!m_pending.empty()) {
        row = std::move(m_pending.front());
        m_pending.pop_front();
    } else {
        if (m_replayKept) {
            if (!m_spool->next(row))
                return false;
        } else {
            if (!m_rows.next())
                return false;
            row = QVariantList();
            row.reserve(m_fieldCount);
            for (int i = 0; i < m_fieldCount; ++i)
                row.append(m_rows.value(i));
            if (m_keepRows)
                m_spool->append(row);
        }
        // Progress is reported every 500 new rows: after rows 500, 1000, 1500 and so on.
        if (++m_rowsRead % progressRowStep == 0)
            reportProgress();
    }
    // While any checkpoint is open, every row handed out, replayed ones included, is logged so
    // another rollback can push it back.
    if (!m_checkpoints.empty())
        m_log.append(row);
    return true;
}

bool ReportEngine::processRow(const QVariantList &row)
{
    const int groupCount = int(m_groups.size());
    int level = 0;
    // level stops at the first group that is closed or whose break value differs from this row's;
    // that group and all groups inside it change. Example: groups (region, city) with only city
    // changing gives level 1, so only the city group closes and reopens.
    while (level < groupCount && m_state.groupOpen[level] &&
           row.value(m_groupFields[level]) == m_state.groupValues[level])
        ++level;
    if (level < groupCount) {
        if (!closeGroups(level) || !openGroups(level, row))
            return false;
    }

    setRow(&row);
    ReportBand &detail = m_report.detail();
    // The count and calculation run inside placeBand only after room is made. A page break caused
    // by the detail thus comes before the row enters sums and variables, and a rollback skips them
    // entirely.
    const bool placed = placeBand(detail, [&] {
        ++m_state.rowNumber;
        calculate(row);
    });
    if (!placed)
        return false;
    // previousRow is set only once the detail is placed, so group and page footers show the last
    // row actually laid out.
    m_state.previousRow = row;
    m_state.hasPrevious = true;
    return true;
}

bool ReportEngine::closeGroups(int fromLevel)
{
    for (int level = int(m_groups.size()) - 1; level >= fromLevel; --level) {
        if (!m_state.groupOpen[level])
            continue;
        ReportGroup *group = m_groups[level];
        // A group's footer shows the last row of that group, not the row that broke it.
        setRow(&m_state.previousRow);
        fire(group->beforeFooter(), nullptr, group);
        if (!placeBand(group->footer()))
            return false;
        fire(group->afterFooter(), nullptr, group);
        // Resets run after the footer is placed, so the footer still shows the group's totals.
        resetValues(ResetPoint::Group, group->name());
        m_state.groupOpen[level] = false;
        // The group ended on the page it started on: its checkpoint is no longer needed.
        if (!m_checkpoints.empty() && m_checkpoints.back().level == level) {
            m_checkpoints.pop_back();
            if (m_checkpoints.empty())
                m_log.clear();
        }
    }
    return true;
}

bool ReportEngine::openGroups(int fromLevel, const QVariantList &row)
{
    setRow(&row);
    for (int level = fromLevel; level < int(m_groups.size()); ++level) {
        ReportGroup *group = m_groups[level];
        // A checkpoint is only taken when the page already has body; on an empty page makeRoom
        // never breaks, so moving the group would gain nothing.
        if (group->keepTogether() && m_state.pageHasBody) {
            if (m_checkpoints.empty())
                m_log = {row};
            m_checkpoints.push_back({saveState(), level});
        }
        m_state.groupOpen[level] = true;
        m_state.groupValues[level] = row.value(m_groupFields[level]);
        if (!placeBand(group->header()))
            return false;
    }
    return true;
}

bool ReportEngine::placeBand(ReportBand &band, const std::function<void()> &onRoom)
{
    // An empty band places nothing but still runs onRoom, so rows are counted and calculated even
    // without a detail band.
    if (band.isEmpty()) {
        if (onRoom)
            onRoom();
        return true;
    }
    bool roomMade = false;
    if (band.isVisible()) {
        if (!makeRoom(band.height()))
            return false;
        roomMade = true;
    }
    if (onRoom)
        onRoom();
    fire(band.beforePrint(), &band);
    if (!band.isVisible())
        return true;
    // The event may have shown the band or made it taller.
    if (!roomMade || m_state.y + band.height() > m_bodyBottom + fitTolerance) {
        if (!makeRoom(band.height()))
            return false;
    }
    emitBand(band, m_state.y);
    m_state.y += band.height();
    m_state.pageHasBody = true;
    return true;
}

bool ReportEngine::makeRoom(double height)
{
    // Example: body bottom 270 mm, y 262 mm: a band 8 mm high fits, one 9 mm high needs a new
    // page.
    if (m_state.y + height <= m_bodyBottom + fitTolerance)
        return true;
    // A band taller than the whole body prints where it is rather than breaking page after page.
    if (!m_state.pageHasBody)
        return true;
    // Inside a kept-together group no break is made here: the layout goes back to the outermost
    // checkpoint on a new page, and false tells every caller to drop its work.
    if (!m_checkpoints.empty()) {
        rollback();
        return false;
    }
    newPage();
    return true;
}

void ReportEngine::rollback()
{
    // Only the outermost checkpoint is used: the whole nest of groups starts over on the new page,
    // so the inner checkpoints are dropped.
    const State checkpoint = m_checkpoints.front().state;
    m_checkpoints.clear();
    const QList<QVariantList> replay = std::exchange(m_log, {});
    restoreState(checkpoint);
    // Logged rows go in front of any rows still pending, in their original order.
    for (auto it = replay.crbegin(); it != replay.crend(); ++it)
        m_pending.push_front(*it);
    // restoreState has cut the page back to its content before the group; that page is finished
    // and the group starts on the next.
    newPage();
}

void ReportEngine::startPage()
{
    m_page = ReportPage();
    // Numbering restarts at 1 in each pass because runPass zeroes m_pagesInPass.
    m_page.number = ++m_pagesInPass;
    m_context.m_pageNumber = m_page.number;

    const QMarginsF margins = m_report.margins();
    m_state.itemCount = 0;
    m_state.y = margins.top();
    m_state.pageHasBody = false;
    resetValues(ResetPoint::Page);

    ReportBand &footer = m_report.pageFooter();
    const double footerHeight = footer.isVisible() ? footer.height() : 0.0;
    // The body ends above the page footer as it is visible when the page starts. Example: page 297
    // mm, bottom margin 10, footer 15 gives a body bottom of 272.
    m_bodyBottom = m_report.pageSize().height() - margins.bottom() - footerHeight;

    ReportBand &header = m_report.pageHeader();
    // The page header bypasses placeBand: it never breaks the page and does not set pageHasBody.
    if (!header.isEmpty()) {
        fire(header.beforePrint(), &header);
        if (header.isVisible()) {
            emitBand(header, m_state.y);
            m_state.y += header.height();
        }
    }
    // The title goes through placeBand, so it counts as body on page 1.
    if (m_page.number == 1)
        placeBand(m_report.title());
}

void ReportEngine::finishPage()
{
    ReportBand &footer = m_report.pageFooter();
    if (!footer.isEmpty()) {
        // The footer shows the last row placed; the row that broke the page comes after it.
        const QVariantList *breakingRow = m_context.m_row;
        setRow(m_state.hasPrevious ? &m_state.previousRow : nullptr);
        fire(footer.beforePrint(), &footer);
        if (footer.isVisible())
            emitBand(footer, m_report.pageSize().height() - m_report.margins().bottom() - footer.height());
        // The row that broke the page gets its context back for placement on the next page.
        setRow(breakingRow);
    }
    deliverPage();
}

void ReportEngine::deliverPage()
{
    // A counting pass keeps no page; a sink refusing a page stops the run as Failed.
    if (!m_counting) {
        if (!m_sink) {
            m_document.m_pages.append(std::move(m_page));
        } else if (!m_sink->addPage(m_page)) {
            m_stopOutcome = ReportStreamResult::Outcome::Failed;
            throw Stop{};
        }
    }
    m_page = ReportPage();
    // Progress is reported once per finished page, in counting passes too.
    reportProgress();
}

void ReportEngine::reportProgress()
{
    if (m_progress && !m_progress({m_context.m_pass, m_passes, m_rowsRead, m_pagesInPass, m_context.m_pageCount})) {
        m_stopOutcome = ReportStreamResult::Outcome::Cancelled;
        throw Stop{};
    }
}

void ReportEngine::newPage()
{
    finishPage();
    startPage();
}

void ReportEngine::emitBand(const ReportBand &band, double top)
{
    // A counting pass needs only the y positions, which placeBand advances itself.
    if (m_counting)
        return;
    const double left = m_report.margins().left();
    const bool frameLines = m_report.frameLinesVisible();
    ReportPage &page = m_page;
    for (const auto &owned : band.items()) {
        const ReportItem &item = *owned;
        if (!item.isVisible() || (item.isFrameLine() && !frameLines))
            continue;
        PageItem out;
        out.name = item.name();
        out.band = band.kind();
        // Item rects are relative to the band; the left margin and band top place them in paper
        // millimetres.
        out.rect = item.rect().translated(left, top);
        out.lineWidth = item.lineWidth();
        switch (item.kind()) {
        case ReportItem::Kind::Line:
            out.kind = PageItem::Kind::Line;
            break;
        case ReportItem::Kind::Box:
            out.kind = PageItem::Kind::Box;
            break;
        case ReportItem::Kind::Image:
            out.kind = PageItem::Kind::Image;
            out.image = item.image();
            // An image with no fixed bytes reads its field from the current row, or from a named
            // record when it has a source.
            if (out.image.isEmpty() && !item.field().isEmpty()) {
                const int index = m_itemField.value(&item, -1);
                out.image =
                    item.source().isEmpty()
                        ? (index >= 0 && m_context.m_row ? m_context.m_row->value(index).toByteArray() : QByteArray())
                        : m_report.recordValue(item.source(), item.field()).toByteArray();
            }
            // An image item without bytes is left off the page entirely.
            if (out.image.isEmpty())
                continue;
            out.keepAspectRatio = item.keepAspectRatio();
            out.frame = frameLines ? item.frame() : NoFrame;
            break;
        default:
            out.kind = PageItem::Kind::Text;
            out.text = itemText(item);
            out.font = item.font();
            out.alignment = item.alignment();
            out.wordWrap = item.wordWrap();
            out.frame = frameLines ? item.frame() : NoFrame;
            if (isPageCountItem(item)) {
                // Streamed pages leave at once: the count is known from the first pass.
                if (m_sink)
                    out.text.replace(pageCountMark, QString::number(m_context.m_pageCount));
                else
                    m_pageCountItems.emplace_back(m_page.number - 1, page.items.size());
            }
            break;
        }
        page.items.append(std::move(out));
    }
    m_state.itemCount = page.items.size();
    m_state.pendingPageCounts = qsizetype(m_pageCountItems.size());
}

QString ReportEngine::itemText(const ReportItem &item)
{
    switch (item.kind()) {
    case ReportItem::Kind::Label:
        return item.text();
    case ReportItem::Kind::Field: {
        QVariant value;
        if (!item.source().isEmpty()) {
            value = m_report.recordValue(item.source(), item.field());
        } else if (m_context.m_row) {
            // Items with no resolved column look up -1 and show an empty value.
            value = m_context.m_row->value(m_itemField.value(&item, -1));
        }
        return formatted(value, item.format());
    }
    case ReportItem::Kind::Variable: {
        const ReportVariable *variable = m_itemVariable.value(&item);
        return variable ? formatted(variable->value(), item.format()) : QString();
    }
    case ReportItem::Kind::Sum:
        return formatted(item.sumValue(), item.format());
    case ReportItem::Kind::System:
        switch (item.systemValue()) {
        case SystemValue::PageNumber:
        case SystemValue::PageCount:
        case SystemValue::PageNofM:
            // The page count is filled in once the last page is known.
            return QString(item.text()).replace(QStringLiteral("%1"), QString::number(m_context.m_pageNumber));
        case SystemValue::PrintDate:
        case SystemValue::PrintTime:
        case SystemValue::PrintDateTime:
            // All three date and time values come from the same moment, shaped only by the item's
            // pattern.
            return DisplayFormat::formatDateTime(m_printMoment, item.format());
        }
        break;
    default:
        break;
    }
    return {};
}

void ReportEngine::calculate(const QVariantList &row)
{
    for (size_t i = 0; i < m_sumItems.size(); ++i) {
        // A sum whose field is unknown stays at zero.
        if (m_sumFields[i] >= 0)
            m_sumItems[i]->setSumValue(addExactly(m_sumItems[i]->sumValue(), row.value(m_sumFields[i]).toDouble()));
    }
    // Calculations run after the increment, so they see the first row as number 1.
    m_context.m_rowNumber = m_state.rowNumber;
    for (const auto &variable : m_report.variables()) {
        if (variable->calculation())
            variable->calculation()(*variable, m_context);
    }
}

void ReportEngine::resetValues(ResetPoint point, const QString &group)
{
    for (ReportItem *item : m_sumItems) {
        // Group resets match on the group's name as well; other points match on the point alone.
        if (item->reset() == point && (point != ResetPoint::Group || item->resetGroup() == group))
            item->setSumValue(0.0);
    }
    for (const auto &variable : m_report.variables()) {
        if (variable->reset() == point && (point != ResetPoint::Group || variable->resetGroup() == group))
            variable->clear();
    }
}

void ReportEngine::fire(const Handler &handler, ReportBand *band, ReportGroup *group)
{
    if (!handler)
        return;
    // Band and group are set on the context only while the handler runs.
    m_context.m_band = band;
    m_context.m_group = group;
    m_context.m_rowNumber = m_state.rowNumber;
    handler(m_context);
    m_context.m_band = nullptr;
    m_context.m_group = nullptr;
}

void ReportEngine::setRow(const QVariantList *row)
{
    m_context.m_row = row;
}

ReportEngine::State ReportEngine::saveState() const
{
    State state = m_state;
    // The counts are read from the live page and list, where restoreState cuts back to.
    state.itemCount = m_page.items.size();
    state.pendingPageCounts = qsizetype(m_pageCountItems.size());
    state.sums.clear();
    for (const ReportItem *item : m_sumItems)
        state.sums.push_back(item->sumValue());
    state.variables.clear();
    for (const auto &variable : m_report.variables())
        state.variables.append(variable->value());
    return state;
}

void ReportEngine::restoreState(const State &state)
{
    m_state = state;
    // Shrinking the item list drops everything emitted since the checkpoint; the page-count list
    // is cut too, so no entry points at a removed item.
    m_page.items.resize(state.itemCount);
    m_pageCountItems.resize(size_t(state.pendingPageCounts));
    for (size_t i = 0; i < m_sumItems.size(); ++i)
        m_sumItems[i]->setSumValue(state.sums[i]);
    const auto &variables = m_report.variables();
    for (size_t i = 0; i < variables.size(); ++i)
        variables[i]->setValue(state.variables[qsizetype(i)]);
}

} // namespace armavelo::reports
