/*
 * Tests the report engine end to end. Each case builds a ReportDefinition with the support
 * helpers, runs it over an in-memory, SQL or one-way row source, and checks the texts and
 * rectangles of the items on the resulting ReportDocument's pages. Data-driven cases pair a _data
 * function, which declares columns and adds rows, with a slot that fetches those columns by the
 * same names and types. The streaming cases lay the same layout out twice, once into a whole
 * document and once into a PageCollector sink, and compare the two page by page. The margins, band
 * heights and rows per page behind the expected numbers come from the support header.
 */
#include "ReportTestSupport.h"

#include "reports/ForwardRowSource.h"
#include "reports/PageSink.h"
#include "reports/ReportContext.h"
#include "reports/ReportDocument.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace armavelo::reports;
using namespace armavelo::reports::test;

namespace {

// Builds the decimal strings first..last, both ends included, to match against field texts; when
// first is greater than last the loop never runs and the list is empty, which is what the no-rows
// case expects.
QStringList range(int first, int last)
{
    QStringList numbers;
    for (int n = first; n <= last; ++n)
        numbers << QString::number(n);
    return numbers;
}

// Collects the text of every fldNumero item in the document's page order, so a comparison with
// range(1, n) shows that each row was printed once and none was lost or repeated across page
// breaks.
QStringList allNumbers(const ReportDocument &document)
{
    return document.texts(QStringLiteral("fldNumero"));
}

// A source that can only be read once, as some drivers give them.
class OneWayRows : public MemoryRowSource
{
public:
    using MemoryRowSource::MemoryRowSource;
    // Lets a prepared MemoryRowSource, such as the result of numberedRows, be wrapped so that the
    // same rows become a source that reports it cannot rewind.
    explicit OneWayRows(const MemoryRowSource &rows) : MemoryRowSource(rows) {}
    // Refusing every rewind forces a run that needs a second pass to keep the rows it read in the
    // first pass, instead of reading the source again.
    bool rewind() override { return false; }
};

// Rows of persons and their products, as the movement report per person and product has them.
MemoryRowSource personProductRows(const QList<std::tuple<QString, QString, int>> &blocks)
{
    // The four columns match the fields and groups that keepTogetherNested binds: Numero for the
    // row number, Pessoa and Produto for the two group levels, and Qtd for the sums.
    MemoryRowSource rows(
        {QStringLiteral("Numero"), QStringLiteral("Pessoa"), QStringLiteral("Produto"), QStringLiteral("Qtd")});
    // Numbers run on across blocks, so {P1,X,30},{P1,Y,20} gives rows 1..30 for X and 31..50 for
    // Y. Every row carries quantity 1.0, which makes each group's sum equal to its row count.
    int number = 0;
    for (const auto &[person, product, count] : blocks) {
        for (int i = 0; i < count; ++i) {
            ++number;
            rows.addRow({number, person, product, 1.0});
        }
    }
    return rows;
}

// Keeps the pages a streamed run hands over, and whether the run finished it.
class PageCollector : public PageSink
{
public:
    // Keeps a copy of the outline so a test can check the document name the streamed run announced
    // before its first page.
    bool begin(const ReportOutline &outline) override
    {
        this->outline = outline;
        return true;
    }
    // Stores the page before judging it, so a failing page is still in pages. With failAtPage 2
    // the first call sees size 1 < 2 and succeeds, while the second sees 2 < 2 and fails; with 0
    // every call succeeds.
    bool addPage(const ReportPage &page) override
    {
        pages << page;
        return pages.size() < failAtPage || failAtPage == 0;
    }
    // Only a run that reaches its end calls finish, so this flag tells a completed stream apart
    // from a cancelled or failed one.
    bool finish() override
    {
        finished = true;
        return true;
    }
    // Returns a fixed message that the sink can report as its error when a write fails.
    QString errorString() const override { return QStringLiteral("sem espaço"); }

    ReportOutline outline;
    QList<ReportPage> pages;
    qsizetype failAtPage = 0; // addPage fails at this page (1-based); 0: never
    bool finished = false;
};

// The layouts the streamed runs are compared on; each fresh, as a run changes its items.
void defineFixture(const QString &fixture, ReportDefinition &report)
{
    // Every fixture starts from the plain list; "list" matches no branch below and stays that way.
    defineList(report);
    if (fixture == QLatin1String("kept together")) {
        addNumberGroup(report).setKeepTogether(true);
    } else if (fixture == QLatin1String("band events")) {
        report.pageFooter().addLabel(QStringLiteral("lblTotal"), QStringLiteral("Total"), {60, 2, 20, 5});
        // Hides the total label on the last page only, so the handler depends on the page count
        // being known when the footer is printed.
        report.pageFooter().setBeforePrint([](ReportContext &context) {
            context.item(QStringLiteral("lblTotal"))->setVisible(context.pageNumber() != context.pageCount());
        });
    } else if (fixture == QLatin1String("one way, two passes")) {
        // Combined with a OneWayRows source, a forced second pass has to lay out again from rows
        // it kept, because the source cannot be read twice.
        report.setTwoPass(true);
    }
}

} // namespace

// Each slot is one QTest case, and a slot with a matching _data function is run once for each row
// that function adds.
class TstReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void pages_data();
    void pages();
    void runningPageSumsAndSummary();
    void groupBreaks();
    void keepTogether_data();
    void keepTogether();
    void keepTogetherLongerThanAPage();
    void keepTogetherNested();
    void changesBeforeRun_data();
    void changesBeforeRun();
    void frameLines_data();
    void frameLines();
    void variableRounding_data();
    void variableRounding();
    void figuresAsMoney_data();
    void figuresAsMoney();
    void variableResets_data();
    void variableResets();
    void bandEventsKnowThePageCount();
    void groupFooterEvents();
    void landscape();
    void sqlRows_data();
    void sqlRows();
    void rowsThatCannotRewind();
    void recordsAndImages();
    void unknownFieldsAreReported();
    void streamedPagesAreTheDocumentsPages_data();
    void streamedPagesAreTheDocumentsPages();
    void streamStops_data();
    void streamStops();
};

void TstReportEngine::pages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("lastPageNumbers");

    // An empty source still yields one page, holding the header and footer but no detail rows.
    QTest::newRow("no rows") << 0 << 1 << QStringList();
    QTest::newRow("one row") << 1 << 1 << range(1, 1);
    QTest::newRow("a full page") << rowsPerPage << 1 << range(1, 50);
    // Row 51 overflows the 50-row page, so page 2 holds only that row.
    QTest::newRow("one row more") << rowsPerPage + 1 << 2 << range(51, 51);
    // 120 rows give pages 1..50 and 51..100, leaving 101..120 on page 3.
    QTest::newRow("three pages") << 120 << 3 << range(101, 120);
}

void TstReportEngine::pages()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(QStringList, lastPageNumbers);

    ReportDefinition report;
    defineList(report);
    MemoryRowSource source = numberedRows(rows);
    const ReportDocument document = report.run(source);

    QCOMPARE(document.pageCount(), pages);
    QCOMPARE(document.rowCount(), rows);
    // numbersOn takes a 0-based page index, so pages - 1 is the last page.
    QCOMPARE(numbersOn(document, pages - 1), lastPageNumbers);
    QCOMPARE(allNumbers(document), range(1, rows));
    QStringList expectedPageTexts;
    for (int page = 1; page <= pages; ++page)
        expectedPageTexts << QStringLiteral("Página %1 de %2").arg(page).arg(pages);
    QCOMPARE(document.texts(QStringLiteral("sysPagina")), expectedPageTexts);
    QCOMPARE(document.texts(QStringLiteral("sysImpresso")), QStringList(pages, QStringLiteral("09/03/2024")));
    // The detail rows follow each other under the page header.
    if (rows > 1) {
        const QList<const PageItem *> numbers = document.page(0).findAll(QStringLiteral("fldNumero"));
        // The first row sits right under the top margin of 6.35 mm plus the page header, and each
        // next row adds one rowHeight.
        QCOMPARE(numbers[0]->rect.top(), 6.35 + headerHeight);
        QCOMPARE(numbers[1]->rect.top(), 6.35 + headerHeight + rowHeight);
    }
    // The footer's top is the page height less the bottom margin and the footer height, and this
    // item sits 2 mm into the footer band.
    QCOMPARE(document.page(0).find(QStringLiteral("sysImpresso"))->rect.top(), 297.0 - 6.35 - footerHeight + 2);
}

void TstReportEngine::runningPageSumsAndSummary()
{
    ReportDefinition report;
    defineList(report);
    const QString money = QStringLiteral("###,###,###0.00");
    // With no reset set, this sum runs on across pages.
    report.pageFooter().addSum(QStringLiteral("sumCorrente"), QStringLiteral("Qtd"), {60, 2, 30, 5}, money);
    report.pageFooter()
        .addSum(QStringLiteral("sumPagina"), QStringLiteral("Qtd"), {100, 2, 30, 5}, money)
        .setReset(ResetPoint::Page);
    // The summary band needs a height of its own to show its grand total below the last row.
    report.summary().setHeight(rowHeight);
    report.summary().addSum(QStringLiteral("sumGeral"), QStringLiteral("Qtd"), {60, 0, 30, 5}, money);

    MemoryRowSource source = numberedRows(120);
    const ReportDocument document = report.run(source);

    QCOMPARE(document.pageCount(), 3);
    // 1..50, 1..100 and 1..120 so far; 1..50, 51..100 and 101..120 on each page.
    QCOMPARE(document.texts(QStringLiteral("sumCorrente")),
             QStringList({QStringLiteral("1.275,00"), QStringLiteral("5.050,00"), QStringLiteral("7.260,00")}));
    // Worked values: 51..100 adds up to 5050 - 1275 = 3775, and 101..120 to 7260 - 5050 = 2210.
    QCOMPARE(document.texts(QStringLiteral("sumPagina")),
             QStringList({QStringLiteral("1.275,00"), QStringLiteral("3.775,00"), QStringLiteral("2.210,00")}));
    QCOMPARE(document.page(2).texts(QStringLiteral("sumGeral")), QStringList{QStringLiteral("7.260,00")});
    // The summary has to come after the last detail row on the final page, not in front of it.
    QVERIFY(document.page(2).find(QStringLiteral("sumGeral"))->rect.top() >
            document.page(2).findAll(QStringLiteral("fldNumero")).last()->rect.top());
}

void TstReportEngine::groupBreaks()
{
    ReportDefinition report;
    defineList(report);
    ReportGroup &group = addNumberGroup(report);
    // Counts rows and clears at each break of this group, so a footer shows the size of the group
    // it closes.
    report.addVariable(QStringLiteral("varConta"), VariableType::Integer)
        .setReset(ResetPoint::Group, group.name())
        .setCalculation([](ReportVariable &variable, const ReportContext &) { variable.add(1); });
    group.footer().addVariable(QStringLiteral("fldConta"), QStringLiteral("varConta"), {60, 0, 20, rowHeight});

    // Seven rows in groups of three give G1 = 1..3, G2 = 4..6 and G3 = 7 alone.
    MemoryRowSource source = numberedRows(7, 3);
    const ReportDocument document = report.run(source);

    QStringList sequence;
    for (const PageItem &item : document.page(0).items) {
        // Keeps only group header and footer items and the row numbers, so the check reads the
        // order in which bands were laid out.
        if (item.band == BandKind::GroupHeader || item.band == BandKind::GroupFooter ||
            item.name == QLatin1String("fldNumero"))
            sequence << item.text;
    }
    // After each group's rows, its footer shows the group sum and then the row count: 1+2+3 = 6
    // over 3 rows, 4+5+6 = 15 over 3, and 7 over 1.
    const QStringList expected{"G1", "1", "2",     "3", "6,00", "3", "G2",   "4",
                               "5",  "6", "15,00", "3", "G3",   "7", "7,00", "1"};
    QCOMPARE(sequence, expected);
}

void TstReportEngine::keepTogether_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("lastOnFirstPage");
    QTest::addColumn<QString>("firstPageRunningSum");
    QTest::addColumn<int>("pageOfFifthGroup");

    // Groups of 10 rows take 60 mm with header and footer: four fit in 254.3 mm, the fifth starts at
    // 240 mm with room for its header and one row.
    QTest::newRow("split") << false << "41"
                           << "861,00" << 0;
    // Keeping the fifth group together pushes all of 41..50 onto page 2, so page 1 ends at 40 and
    // its running sum is 1..40 = 820, against 1..41 = 861 when the group is split.
    QTest::newRow("kept together") << true << "40"
                                   << "820,00" << 1;
}

void TstReportEngine::keepTogether()
{
    QFETCH(bool, keep);
    QFETCH(QString, lastOnFirstPage);
    QFETCH(QString, firstPageRunningSum);
    QFETCH(int, pageOfFifthGroup);

    ReportDefinition report;
    defineList(report);
    // The running sum has no reset, so page 2 shows 1..60 = 1830 in both cases.
    addNumberGroup(report).setKeepTogether(keep);
    report.pageFooter().addSum(QStringLiteral("sumCorrente"), QStringLiteral("Qtd"), {60, 2, 30, 5},
                               QStringLiteral("0.00"));
    MemoryRowSource source = numberedRows(60, 10);
    const ReportDocument document = report.run(source);

    QCOMPARE(document.pageCount(), 2);
    QCOMPARE(numbersOn(document, 0).last(), lastOnFirstPage);
    QCOMPARE(allNumbers(document), range(1, 60));
    QCOMPARE(document.page(0).texts(QStringLiteral("sumCorrente")), QStringList{firstPageRunningSum});
    QCOMPARE(document.page(1).texts(QStringLiteral("sumCorrente")), QStringList{QStringLiteral("1830,00")});
    QVERIFY(document.page(pageOfFifthGroup).texts(QStringLiteral("fldGrupo")).contains(QStringLiteral("G5")));
    // G5's header must appear exactly once; a moved group is not printed again on the page it
    // left.
    QCOMPARE(document.texts(QStringLiteral("fldGrupo")).count(QStringLiteral("G5")), 1);
    // 41..50, whether the group moved or not.
    QCOMPARE(document.texts(QStringLiteral("sumGrupo")).at(4), QStringLiteral("455,00"));
}

void TstReportEngine::keepTogetherLongerThanAPage()
{
    ReportDefinition report;
    defineList(report);
    addNumberGroup(report).setKeepTogether(true);
    MemoryRowSource source({QStringLiteral("Numero"), QStringLiteral("Grupo"), QStringLiteral("Qtd")});
    // Group A gets rows 1..20 and group B rows 21..90. Laid out, A is 110 mm and B is 360 mm, more
    // than any page holds.
    for (int n = 1; n <= 90; ++n)
        source.addRow({n, n <= 20 ? QStringLiteral("A") : QStringLiteral("B"), 1.0});
    const ReportDocument document = report.run(source);

    // "B" (70 rows) cannot fit on any page: it leaves page 1 for the top of page 2 and breaks there.
    QCOMPARE(document.pageCount(), 3);
    QCOMPARE(numbersOn(document, 0), range(1, 20));
    // Page 2 holds B's header and 49 rows in 250 mm; a 50th row would need 255 mm, more than the
    // 254.3 mm body.
    QCOMPARE(numbersOn(document, 1), range(21, 69));
    QCOMPARE(numbersOn(document, 2), range(70, 90));
    QCOMPARE(document.page(1).texts(QStringLiteral("fldGrupo")), QStringList{QStringLiteral("B")});
    // B's header is the third item on page 2, placed before any of its rows, so the group starts
    // at the top of the page.
    QCOMPARE(document.page(1).items.at(2).name, QStringLiteral("fldGrupo"));
    // Group sums stay whole when a group is split across pages: 20 rows and 70 rows at quantity 1
    // each.
    QCOMPARE(document.texts(QStringLiteral("sumGrupo")),
             QStringList({QStringLiteral("20,00"), QStringLiteral("70,00")}));
}

void TstReportEngine::keepTogetherNested()
{
    ReportDefinition report;
    defineList(report);
    // Two group levels, person outside and product inside; only the inner level keeps together.
    ReportGroup &person = report.addGroup(QStringLiteral("grpPessoa"), QStringLiteral("Pessoa"));
    person.header().setHeight(rowHeight);
    person.header().addField(QStringLiteral("fldPessoa"), QStringLiteral("Pessoa"), {0, 0, 40, rowHeight});
    person.footer().setHeight(rowHeight);
    person.footer()
        .addSum(QStringLiteral("sumPessoa"), QStringLiteral("Qtd"), {30, 0, 25, rowHeight})
        .setReset(ResetPoint::Group, person.name());
    ReportGroup &product = report.addGroup(QStringLiteral("grpProduto"), QStringLiteral("Produto"));
    product.setKeepTogether(true);
    product.header().setHeight(rowHeight);
    product.header().addField(QStringLiteral("fldProduto"), QStringLiteral("Produto"), {0, 0, 40, rowHeight});
    product.footer().setHeight(rowHeight);
    product.footer()
        .addSum(QStringLiteral("sumProduto"), QStringLiteral("Qtd"), {30, 0, 25, rowHeight})
        .setReset(ResetPoint::Group, product.name());

    // P1/X ends at 165 mm; P1/Y needs 110 mm more and moves; P2/Z follows it.
    MemoryRowSource source = personProductRows({{"P1", "X", 30}, {"P1", "Y", 20}, {"P2", "Z", 5}});
    const ReportDocument document = report.run(source);

    QCOMPARE(document.pageCount(), 2);
    QCOMPARE(numbersOn(document, 0), range(1, 30));
    QCOMPARE(document.page(0).texts(QStringLiteral("fldProduto")), QStringList{QStringLiteral("X")});
    QCOMPARE(document.page(1).texts(QStringLiteral("fldProduto")),
             QStringList({QStringLiteral("Y"), QStringLiteral("Z")}));
    // P1's header is not printed again on page 2 when its inner group moves; only P2 starts there.
    QCOMPARE(document.page(1).texts(QStringLiteral("fldPessoa")), QStringList{QStringLiteral("P2")});
    // With no format pattern, the sums show as plain whole numbers.
    QCOMPARE(document.texts(QStringLiteral("sumProduto")),
             QStringList({QStringLiteral("30"), QStringLiteral("20"), QStringLiteral("5")}));
    QCOMPARE(document.texts(QStringLiteral("sumPessoa")), QStringList({QStringLiteral("50"), QStringLiteral("5")}));
}

// Selects the edit that changesBeforeRun makes to the definition before running it.
enum class Change { None, HideItem, MoveItem, HideDetail, Caption, TallerDetail, HideHeader };

void TstReportEngine::changesBeforeRun_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<double>("firstLeft");
    QTest::addColumn<double>("secondTop");

    // The detail rows start under the top margin plus the page header.
    const double top = 6.35 + headerHeight;
    // The quantity field sits 30 mm into the body, so at 6.35 + 30 = 36.35 mm; the second row lies
    // one 5 mm row lower.
    QTest::newRow("as laid out") << int(Change::None) << "fldQtd" << 3 << "1,00" << 36.35 << top + 5;
    // When fewer than two items are expected, the zeros in unused columns are never compared.
    QTest::newRow("item hidden") << int(Change::HideItem) << "fldQtd" << 0 << "" << 0.0 << 0.0;
    // moveTo(100, 1) puts the field 100 mm into the band and 1 mm lower, giving a left of 106.35
    // and a second top of top + 5 + 1.
    QTest::newRow("item moved") << int(Change::MoveItem) << "fldQtd" << 3 << "1,00" << 106.35 << top + 5 + 1;
    QTest::newRow("detail hidden") << int(Change::HideDetail) << "fldNumero" << 0 << "" << 0.0 << 0.0;
    QTest::newRow("caption changed") << int(Change::Caption) << "lblTitulo" << 1 << "Outro título" << 6.35 << 0.0;
    // A 10 mm detail band puts the second row 10 mm below the first.
    QTest::newRow("detail taller") << int(Change::TallerDetail) << "fldNumero" << 3 << "1" << 6.35 << top + 10;
    // Without the page header, rows start right at the top margin.
    QTest::newRow("page header hidden") << int(Change::HideHeader) << "fldNumero" << 3 << "1" << 6.35 << 6.35 + 5;
}

void TstReportEngine::changesBeforeRun()
{
    QFETCH(int, change);
    QFETCH(QString, itemName);
    QFETCH(int, count);
    QFETCH(QString, firstText);
    QFETCH(double, firstLeft);
    QFETCH(double, secondTop);

    ReportDefinition report;
    defineList(report);
    switch (Change(change)) {
    case Change::None:
        break;
    case Change::HideItem:
        // Each edit is made on the definition before run, and the test expects the run to pick it
        // up.
        report.item(QStringLiteral("fldQtd"))->setVisible(false);
        break;
    case Change::MoveItem:
        report.item(QStringLiteral("fldQtd"))->moveTo(100, 1);
        break;
    case Change::HideDetail:
        report.detail().setVisible(false);
        break;
    case Change::Caption:
        report.item(QStringLiteral("lblTitulo"))->setText(QStringLiteral("Outro título"));
        break;
    case Change::TallerDetail:
        report.detail().setHeight(10);
        break;
    case Change::HideHeader:
        report.pageHeader().setVisible(false);
        break;
    }
    MemoryRowSource source = numberedRows(3);
    const ReportDocument document = report.run(source);

    // Hiding an item or the whole detail band still counts the three rows that were read.
    QCOMPARE(document.rowCount(), 3);
    const QList<const PageItem *> items = document.page(0).findAll(itemName);
    QCOMPARE(items.size(), count);
    if (count > 0) {
        QCOMPARE(items[0]->text, firstText);
        QCOMPARE(items[0]->rect.left(), firstLeft);
    }
    if (count > 1)
        QCOMPARE(items[1]->rect.top(), secondTop);
}

void TstReportEngine::frameLines_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("frame");

    // With frame lines shown, the header's line and box both reach the page and the field keeps
    // its full frame.
    QTest::newRow("printer and screen") << true << 2 << int(FrameAll);
    // With frame lines off, no line or box items are produced at all and the field's frame falls
    // to NoFrame, while the detail rows themselves remain.
    QTest::newRow("spreadsheet file") << false << 0 << int(NoFrame);
}

void TstReportEngine::frameLines()
{
    QFETCH(bool, visible);
    QFETCH(int, lines);
    QFETCH(int, frame);

    ReportDefinition report;
    defineList(report);
    // A horizontal line across the body at 19 mm into the header.
    report.pageHeader().addLine(QStringLiteral("linCabecalho"), {0, 19}, {report.bodyWidth(), 19});
    report.pageHeader().addBox(QStringLiteral("boxTitulo"), {0, 7, report.bodyWidth(), 8});
    report.item(QStringLiteral("fldNumero"))->setFrame(FrameAll);
    report.setFrameLinesVisible(visible);
    MemoryRowSource source = numberedRows(3);
    const ReportDocument document = report.run(source);

    int found = 0;
    for (const PageItem &item : document.page(0).items) {
        if (item.kind == PageItem::Kind::Line || item.kind == PageItem::Kind::Box)
            ++found;
    }
    QCOMPARE(found, lines);
    QCOMPARE(document.page(0).find(QStringLiteral("fldNumero"))->frame, frame);
    QCOMPARE(document.page(0).findAll(QStringLiteral("fldNumero")).size(), 3);
}

void TstReportEngine::variableRounding_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("shown");

    // Whole numbers round half to even after every addition.
    QTest::newRow("integer") << int(VariableType::Integer) << QList<double>{2.5, 0.5, 1.5, -1.5} << ""
                             << QStringList{"2", "2", "4", "2"};
    // The total is cut to four decimals after each step: 1.23456→1.2346, +0.00004 =
    // 1.23464→1.2346, then +1 = 2.2346.
    QTest::newRow("currency") << int(VariableType::Currency) << QList<double>{1.23456, 0.00004, 1.0} << "0.0000"
                              << QStringList{"1,2346", "1,2346", "2,2346"};
    // Currency as money: a half at the fifth decimal goes away from zero.
    QTest::newRow("currency half") << int(VariableType::Currency) << QList<double>{0.00005, -0.00015} << "0.0000"
                                   << QStringList{"0,0001", "-0,0001"};
    // Double variables keep the raw sum, and with no format 0.1 + 0.2 shows as 0,3.
    QTest::newRow("double") << int(VariableType::Double) << QList<double>{0.1, 0.2} << "" << QStringList{"0,1", "0,3"};
}

void TstReportEngine::variableRounding()
{
    QFETCH(int, type);
    QFETCH(QList<double>, amounts);
    QFETCH(QString, format);
    QFETCH(QStringList, shown);

    ReportDefinition report;
    defineList(report);
    report.addVariable(QStringLiteral("varSoma"), VariableType(type))
        .setCalculation([](ReportVariable &variable, const ReportContext &context) {
            // The upper-case name still reads the Qtd column, as the expected sums require.
            variable.add(context.value(QStringLiteral("QTD")).toDouble());
        });
    // Placed in the detail band, the variable shows its running value after each row.
    report.detail().addVariable(QStringLiteral("fldSoma"), QStringLiteral("varSoma"), {60, 0, 30, 5}, format);
    MemoryRowSource source({QStringLiteral("Numero"), QStringLiteral("Qtd")});
    for (double amount : amounts)
        source.addRow({1, amount});
    const ReportDocument document = report.run(source);

    QCOMPARE(document.texts(QStringLiteral("fldSoma")), shown);
}

// Fields and sums under a pattern are read as money: the binary remainder of a difference or a sum
// neither tips the rounding nor adds up; halves go away from zero, once.
void TstReportEngine::figuresAsMoney_data()
{
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("sum");
    // 162,2 x 91,5 - 157,29 x 91,5 is 449,265, which a double holds as 449,26499999999942...
    QTest::newRow("a remainder below the half")
        << QList<double>{162.2 * 91.5 - 157.29 * 91.5} << QStringList{"449,27"} << "449,27";
    // The rows show 14 841,3 and -14 392,035; the latter rounds away from zero to -14.392,04.
    // Their sum, 449,265 with a binary remainder, must still come out as 449,27.
    QTest::newRow("a sum with a remainder")
        << QList<double>{162.2 * 91.5, -157.29 * 91.5} << QStringList{"14.841,30", "-14.392,04"} << "449,27";
    // 0.335 x 3 = 1.005 → 1,01 and 0.005 → 0,01, while the sum 202 717,45 is rounded once from the
    // raw values; rounding each row first would give 202 717,46.
    QTest::newRow("half cents") << QList<double>{0.335 * 3, 202716.44, 0.005}
                                << QStringList{"1,01", "202.716,44", "0,01"} << "202.717,45";
}

void TstReportEngine::figuresAsMoney()
{
    QFETCH(QList<double>, amounts);
    QFETCH(QStringList, shown);
    QFETCH(QString, sum);
    const QString money = QStringLiteral("###,###,###0.00");
    ReportDefinition report;
    defineList(report);
    report.detail().addField(QStringLiteral("fldValor"), QStringLiteral("Qtd"), {60, 0, 30, 5}, money);
    report.summary().setHeight(5);
    report.summary().addSum(QStringLiteral("sumValor"), QStringLiteral("Qtd"), {60, 0, 30, 5}, money);
    MemoryRowSource source({QStringLiteral("Numero"), QStringLiteral("Qtd")});
    for (double amount : amounts)
        source.addRow({1, amount});
    const ReportDocument document = report.run(source);
    QCOMPARE(document.texts(QStringLiteral("fldValor")), shown);
    QCOMPARE(document.texts(QStringLiteral("sumValor")), QStringList{sum});
}

void TstReportEngine::variableResets_data()
{
    QTest::addColumn<int>("reset");
    QTest::addColumn<int>("rowsPerGroup");
    QTest::addColumn<QString>("shownBy");
    QTest::addColumn<QStringList>("shown");

    // With no reset and one footer per page, the count runs on: 50, 100 and 120.
    QTest::newRow("never") << int(ResetPoint::Report) << 0 << "pageCount" << QStringList{"50", "100", "120"};
    QTest::newRow("each page") << int(ResetPoint::Page) << 0 << "pageCount" << QStringList{"50", "50", "20"};
    // Four groups of 30 rows, with a reset at each break, give 30 in every group footer.
    QTest::newRow("each group") << int(ResetPoint::Group) << 30 << "groupCount" << QStringList{"30", "30", "30", "30"};
    // Without a reset the group footers show the running count at each break: 30, 60, 90 and 120.
    QTest::newRow("never, in group footers")
        << int(ResetPoint::Report) << 30 << "groupCount" << QStringList{"30", "60", "90", "120"};
}

void TstReportEngine::variableResets()
{
    QFETCH(int, reset);
    QFETCH(int, rowsPerGroup);
    QFETCH(QString, shownBy);
    QFETCH(QStringList, shown);

    ReportDefinition report;
    defineList(report);
    // The group, and a group footer to show the count in, are added only in the rows that use
    // groups.
    if (rowsPerGroup > 0)
        addNumberGroup(report);
    // The group name is passed in every case, whichever reset point the row selects.
    report.addVariable(QStringLiteral("varConta"), VariableType::Integer)
        .setReset(ResetPoint(reset), QStringLiteral("grpGrupo"))
        .setCalculation([](ReportVariable &variable, const ReportContext &) { variable.add(1); });
    report.pageFooter().addVariable(QStringLiteral("pageCount"), QStringLiteral("varConta"), {60, 2, 20, 5});
    if (rowsPerGroup > 0)
        report.group(QStringLiteral("grpGrupo"))
            ->footer()
            .addVariable(QStringLiteral("groupCount"), QStringLiteral("varConta"), {60, 0, 20, 5});
    MemoryRowSource source = numberedRows(120, rowsPerGroup);
    const ReportDocument document = report.run(source);

    QCOMPARE(document.texts(shownBy), shown);
}

void TstReportEngine::bandEventsKnowThePageCount()
{
    ReportDefinition report;
    defineList(report);
    ReportBand &footer = report.pageFooter();
    footer.addLabel(QStringLiteral("lblTotal"), QStringLiteral("Total"), {60, 2, 20, 5});
    footer.addSum(QStringLiteral("sumTotal"), QStringLiteral("Qtd"), {90, 2, 30, 5});
    QList<QPair<int, int>> seen; // (pass, page count) at each footer
    footer.setBeforePrint([&seen](ReportContext &context) {
        // Records the pass and the page count that the handler sees on each footer.
        seen << qMakePair(context.pass(), context.pageCount());
        const bool last = context.pageNumber() == context.pageCount();
        // Hides the label and the sum on the last page only, so each appears twice over three
        // pages.
        context.item(QStringLiteral("lblTotal"))->setVisible(!last);
        context.item(QStringLiteral("sumTotal"))->setVisible(!last);
    });
    MemoryRowSource source = numberedRows(120);
    const ReportDocument document = report.run(source);

    QCOMPARE(document.pageCount(), 3);
    QCOMPARE(document.texts(QStringLiteral("lblTotal")), QStringList(2, QStringLiteral("Total")));
    // With no format, the unreset running sum shows as 1275 and 5050 on the two pages where it
    // stays visible.
    QCOMPARE(document.texts(QStringLiteral("sumTotal")), QStringList({QStringLiteral("1275"), QStringLiteral("5050")}));
    // Pass 1 lays out all three footers without a page count, shown as 0; pass 2 then sees the
    // count of 3 on each.
    QCOMPARE(seen, (QList<QPair<int, int>>{{1, 0}, {1, 0}, {1, 0}, {2, 3}, {2, 3}, {2, 3}}));
}

void TstReportEngine::groupFooterEvents()
{
    ReportDefinition report;
    defineList(report);
    ReportGroup &group = addNumberGroup(report);
    group.footer().addLabel(QStringLiteral("lblUltimo"), QString(), {100, 0, 40, rowHeight});
    report.addVariable(QStringLiteral("varConta"), VariableType::Integer)
        .setReset(ResetPoint::Group, group.name())
        .setCalculation([](ReportVariable &variable, const ReportContext &) { variable.add(1); });
    group.setBeforeFooter([](ReportContext &context) {
        // When the footer is about to print, the current row is still the group's last row, so the
        // label reads 3, 6 and 7.
        context.item(QStringLiteral("lblUltimo"))
            ->setText(QStringLiteral("Último: ") + context.value(QStringLiteral("Numero")).toString());
    });
    QList<int> countsAfterFooter;
    group.setAfterFooter([&countsAfterFooter](ReportContext &context) {
        // Counting only in pass 2 keeps the list from being filled twice, once per layout pass.
        if (context.pass() == 2)
            countsAfterFooter << context.variable(QStringLiteral("varConta"))->value().toInt();
    });
    MemoryRowSource source = numberedRows(7, 3);
    const ReportDocument document = report.run(source);

    QCOMPARE(document.texts(QStringLiteral("lblUltimo")),
             QStringList({QStringLiteral("Último: 3"), QStringLiteral("Último: 6"), QStringLiteral("Último: 7")}));
    QCOMPARE(countsAfterFooter, (QList<int>{3, 3, 1}));
}

void TstReportEngine::landscape()
{
    ReportDefinition report;
    report.setOrientation(PageOrientation::Landscape);
    defineList(report);
    MemoryRowSource source = numberedRows(100);
    const ReportDocument document = report.run(source);

    // 210 - 12.7 - 30 = 167.3 mm: 33 rows a page.
    QCOMPARE(document.pageSize(), QSizeF(297, 210));
    QCOMPARE(document.orientation(), PageOrientation::Landscape);
    QCOMPARE(document.pageCount(), 4);
    QCOMPARE(numbersOn(document, 3), range(100, 100));
    const PageItem *title = document.page(0).find(QStringLiteral("lblTitulo"));
    // The title spans the full body width between the two 6.35 mm side margins, and lies 8 mm down
    // in the header.
    QCOMPARE(title->rect, QRectF(6.35, 6.35 + 8, 297 - 12.7, 6));
    QCOMPARE(document.page(0).find(QStringLiteral("sysPagina"))->rect.right(), 297 - 6.35);
}

void TstReportEngine::sqlRows_data()
{
    QTest::addColumn<bool>("forwardOnly");
    QTest::addColumn<bool>("prepared");

    // Each row combines forward-only or scrollable navigation with a text query or a prepared one.
    QTest::newRow("forward-only text query") << true << false;
    QTest::newRow("forward-only prepared query") << true << true;
    QTest::newRow("scrollable query") << false << true;
}

void TstReportEngine::sqlRows()
{
    QFETCH(bool, forwardOnly);
    QFETCH(bool, prepared);

    const QString connection = QStringLiteral("report-rows");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(database.open());
        QSqlQuery fill(database);
        QVERIFY(fill.exec(QStringLiteral("CREATE TABLE Itens (Numero INTEGER, Qtd REAL)")));
        // A recursive CTE fills 130 rows numbered 1..130, each with quantity equal to its number,
        // and the query then keeps only the first 120.
        QVERIFY(fill.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 130)"
                                         " INSERT INTO Itens SELECT i, i FROM n")));

        QSqlQuery query(database);
        query.setForwardOnly(forwardOnly);
        const QString sql = QStringLiteral("SELECT Numero, Qtd FROM Itens WHERE Numero <= %1 ORDER BY Numero");
        if (prepared) {
            // The placeholder :Ultimo goes into the %1 slot, so the same SQL serves both the
            // prepared and the text form.
            QVERIFY(query.prepare(sql.arg(QStringLiteral(":Ultimo"))));
            query.bindValue(QStringLiteral(":Ultimo"), 120);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        } else {
            QVERIFY(query.exec(sql.arg(120)));
        }

        ReportDefinition report;
        defineList(report);
        // An event makes the run lay the rows out twice: the source reads them once, the run keeps them.
        QList<int> pageCounts;
        report.pageFooter().setBeforePrint([&pageCounts](ReportContext &context) {
            if (context.pass() == 2)
                pageCounts << context.pageCount();
        });
        ForwardRowSource source(query);
        const ReportDocument document = report.run(source);

        // Three footers in pass 2, each seeing three pages, show that the second layout got all
        // 120 rows even from a forward-only query.
        QCOMPARE(pageCounts, QList<int>(3, 3));
        QCOMPARE(document.rowCount(), 120);
        QCOMPARE(allNumbers(document), range(1, 120));
        QCOMPARE(document.page(0).texts(QStringLiteral("fldQtd")).first(), QStringLiteral("1,00"));
        // The columns the list reads are all present in the query, so no warning is raised.
        QVERIFY(document.warnings().isEmpty());
    }
    QSqlDatabase::removeDatabase(connection);
}

void TstReportEngine::rowsThatCannotRewind()
{
    ReportDefinition report;
    defineList(report);
    // Two passes are forced here with no event at all, over a source that refuses to rewind.
    report.setTwoPass(true);
    OneWayRows source(numberedRows(120));
    const ReportDocument document = report.run(source);

    QCOMPARE(document.pageCount(), 3);
    QCOMPARE(allNumbers(document), range(1, 120));
}

void TstReportEngine::recordsAndImages()
{
    const QByteArray bytes = pictureBytes({40, 20}, Qt::darkBlue, "BMP");

    ReportDefinition report;
    defineList(report);
    ReportBand &header = report.pageHeader();
    // The field names FANTASIA and empresa differ in case from the record and column given below,
    // and the expected text shows that they still resolve.
    header.addField(QStringLiteral("fldFantasia"), QStringLiteral("FANTASIA"), {40, 0, 60, 5})
        .setSource(QStringLiteral("empresa"));
    header.addImage(QStringLiteral("imgLogo"), {0, 0, 35.6, 20.2})
        .setField(QStringLiteral("Logotipo"))
        .setSource(QStringLiteral("empresa"));
    // An image with neither a field nor a source is expected to produce no item on the page.
    header.addImage(QStringLiteral("imgVazia"), {0, 0, 10, 10});
    report.setRecord(QStringLiteral("Empresa"), {{QStringLiteral("Fantasia"), QStringLiteral("Loja Modelo")},
                                                 {QStringLiteral("Logotipo"), bytes}});
    // Sixty rows give two pages, so the header and its record fields print twice.
    MemoryRowSource source = numberedRows(60);
    const ReportDocument document = report.run(source);

    QCOMPARE(document.texts(QStringLiteral("fldFantasia")), QStringList(2, QStringLiteral("Loja Modelo")));
    for (const ReportPage &page : document.pages()) {
        const PageItem *logo = page.find(QStringLiteral("imgLogo"));
        QVERIFY(logo);
        QCOMPARE(logo->kind, PageItem::Kind::Image);
        // The image bytes reach each page unchanged.
        QCOMPARE(logo->image, bytes);
        QVERIFY(!page.find(QStringLiteral("imgVazia")));
    }
}

void TstReportEngine::unknownFieldsAreReported()
{
    ReportDefinition report;
    defineList(report);
    // Neither the field's column nor the group's column exists in the rows.
    report.detail().addField(QStringLiteral("fldNada"), QStringLiteral("Inexistente"), {100, 0, 20, 5});
    report.addGroup(QStringLiteral("grpNada"), QStringLiteral("Sumido"));
    MemoryRowSource source = numberedRows(3);
    const ReportDocument document = report.run(source);

    // Each unknown name is reported once, not once per row: the field first, then the group.
    QCOMPARE(document.warnings().size(), 2);
    QVERIFY(document.warnings().at(0).contains(QStringLiteral("Inexistente")));
    QVERIFY(document.warnings().at(1).contains(QStringLiteral("Sumido")));
    // The unknown field still produces an item for each of the three rows, with empty text.
    QCOMPARE(document.texts(QStringLiteral("fldNada")), QStringList(3, QString()));
}

void TstReportEngine::streamedPagesAreTheDocumentsPages_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowsPerGroup");
    // Every case expects two passes, because a page count needs a counting pass before the pages
    // can be written.
    QTest::addColumn<int>("passes"); // of the streamed run: a page count takes a counting pass

    QTest::newRow("list with page n of m") << "list" << 120 << 0 << 2;
    QTest::newRow("one page") << "list" << 3 << 0 << 2;
    QTest::newRow("kept-together groups") << "kept together" << 200 << 10 << 2;
    QTest::newRow("band events") << "band events" << 120 << 0 << 2;
    QTest::newRow("one way, two passes") << "one way, two passes" << 120 << 0 << 2;
}

// Streamed, a run hands over the same pages as the whole document has, one at a time.
void TstReportEngine::streamedPagesAreTheDocumentsPages()
{
    QFETCH(QString, fixture);
    QFETCH(int, rows);
    QFETCH(int, rowsPerGroup);
    QFETCH(int, passes);

    ReportDefinition whole;
    defineFixture(fixture, whole);
    // Separate definitions and separate sources feed the whole run and the streamed run, because a
    // run changes its definition's items and a source may be read only once.
    OneWayRows wholeRows(numberedRows(rows, rowsPerGroup));
    MemoryRowSource rewindable = numberedRows(rows, rowsPerGroup);
    const bool oneWay = fixture == QLatin1String("one way, two passes");
    const ReportDocument document = oneWay ? whole.run(wholeRows) : whole.run(rewindable);

    ReportDefinition streamed;
    defineFixture(fixture, streamed);
    OneWayRows streamedOneWay(numberedRows(rows, rowsPerGroup));
    MemoryRowSource streamedRows = numberedRows(rows, rowsPerGroup);
    PageCollector sink;
    QList<ReportProgress> seen;
    // The cast gives both branches of the conditional a single type, RowSource &. The progress
    // function returns true so that the run goes on.
    const ReportStreamResult result = streamed.stream(oneWay ? static_cast<RowSource &>(streamedOneWay) : streamedRows,
                                                      sink, [&seen](const ReportProgress &progress) {
                                                          seen << progress;
                                                          return true;
                                                      });

    QVERIFY(result.written());
    QVERIFY(sink.finished);
    QCOMPARE(result.pageCount, document.pageCount());
    QCOMPARE(result.rowCount, document.rowCount());
    QCOMPARE(sink.outline.documentName, document.documentName());
    QCOMPARE(sink.pages.size(), document.pageCount());
    for (int page = 0; page < document.pageCount(); ++page) {
        const QList<PageItem> &expected = document.page(page).items;
        const QList<PageItem> &items = sink.pages[page].items;
        // Streamed page numbers are 1-based, while document pages are indexed from 0.
        QCOMPARE(sink.pages[page].number, page + 1);
        QCOMPARE(items.size(), expected.size());
        // Items must match one for one in name, text and rectangle, so the order in which each run
        // lays items out is compared as well.
        for (qsizetype i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i].name, expected[i].name);
            QCOMPARE(items[i].text, expected[i].text);
            QCOMPARE(items[i].rect, expected[i].rect);
        }
    }

    // Progress: each pass counts up its rows and pages; the last knows the page count.
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last().pass, passes);
    QCOMPARE(seen.last().passes, passes);
    QCOMPARE(seen.last().pages, document.pageCount());
    QCOMPARE(seen.last().pageCount, document.pageCount());
    // Inside one pass the row and page counts never go down; a change of pass must move up by
    // exactly one.
    for (qsizetype i = 1; i < seen.size(); ++i) {
        if (seen[i].pass != seen[i - 1].pass) {
            QCOMPARE(seen[i].pass, seen[i - 1].pass + 1);
            continue;
        }
        QVERIFY(seen[i].rows >= seen[i - 1].rows);
        QVERIFY(seen[i].pages >= seen[i - 1].pages);
    }
}

void TstReportEngine::streamStops_data()
{
    // With 0 the lambda never returns false, because calls is at least 1 by the time it is
    // compared.
    QTest::addColumn<int>("cancelAt"); // progress call that says stop; 0: none
    QTest::addColumn<int>("failAtPage");
    QTest::addColumn<int>("outcome");

    // The second progress call falls in the counting pass; the fifth falls in the writing pass.
    QTest::newRow("cancelled in the counting pass") << 2 << 0 << int(ReportStreamResult::Outcome::Cancelled);
    QTest::newRow("cancelled while writing") << 5 << 0 << int(ReportStreamResult::Outcome::Cancelled);
    // The sink refuses the second page it receives, as PageCollector::addPage counts it.
    QTest::newRow("the destination fails") << 0 << 2 << int(ReportStreamResult::Outcome::Failed);
}

// A run stopped by its progress function or by its destination does not finish the destination.
void TstReportEngine::streamStops()
{
    QFETCH(int, cancelAt);
    QFETCH(int, failAtPage);
    QFETCH(int, outcome);

    ReportDefinition report;
    defineList(report);
    MemoryRowSource source = numberedRows(200);
    PageCollector sink;
    sink.failAtPage = failAtPage;
    int calls = 0;
    const ReportStreamResult result =
        report.stream(source, sink, [&](const ReportProgress &) { return ++calls != cancelAt; });

    QCOMPARE(int(result.outcome), outcome);
    QVERIFY(!sink.finished);
    // A cancellation leaves the error empty, while a failure at the destination sets one.
    QCOMPARE(result.error.isEmpty(), failAtPage == 0);
    if (cancelAt > 0)
        QCOMPARE(calls, cancelAt);
    // 200 rows would fill four pages, so fewer than four show that the run stopped before the end.
    QVERIFY(sink.pages.size() < 4);
}

QTEST_MAIN(TstReportEngine)
#include "tst_report_engine.moc"
