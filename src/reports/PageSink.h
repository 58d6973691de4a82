#pragma once

#include "ReportPage.h"
#include "ReportTypes.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace armavelo::reports {

// What a destination knows before the first page: the paper and where texts may start, so that a
// spreadsheet can lay out its columns before it writes the first row.
struct ReportOutline
{
    QString documentName;
    PageOrientation orientation = PageOrientation::Portrait;
    QSizeF pageSize{210.0, 297.0}; // millimetres
    // Left and right edges (mm from the paper's left) of the texts and pictures that may print.
    std::vector<std::pair<double, double>> spans;
};

// A destination that takes the pages of a report as they are finished, so that no run keeps them
// all: a PDF file, a spreadsheet. A sink is used once: begin, the pages in order, finish. Dropping
// it unfinished (a cancelled or failed run) leaves no file behind.
class PageSink
{
public:
    virtual ~PageSink() = default;

    virtual bool begin(const ReportOutline &outline) = 0;
    virtual bool addPage(const ReportPage &page) = 0;
    virtual bool finish() = 0;
    // Portuguese, for the user: why begin, addPage or finish failed.
    virtual QString errorString() const = 0;
};

// How far a run is: the pass (of one or two; the first of two only counts the pages), the rows read
// and the pages laid out in this pass, and in a second pass the pages it will have.
struct ReportProgress
{
    int pass = 1;
    int passes = 1;
    qint64 rows = 0;
    int pages = 0;
    int pageCount = 0; // 0 while unknown
};

// Told how far a run is from time to time; returning false stops the run.
using ReportProgressFunction = std::function<bool(const ReportProgress &)>;

// What a streamed run gave.
struct ReportStreamResult
{
    enum class Outcome { Written, Cancelled, Failed };
    Outcome outcome = Outcome::Written;
    int pageCount = 0;
    int rowCount = 0;
    QString error; // when Failed: the sink's reason
    QStringList warnings;

    bool written() const { return outcome == Outcome::Written; }
};

} // namespace armavelo::reports
