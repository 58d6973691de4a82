/*
 * Tests turn report documents into PDF and XLSX files, paint them on printers and images, and fit
 * text into narrow boxes. They also stream reports page by page through ReportRunner::fileSink.
 * Files are read back plainly: PDFs by regular expressions over their bytes, workbooks by running
 * the external unzip tool on one member at a time and matching its XML, which is why initTestCase
 * requires unzip. Documents come from defineList and numberedRows, or from oneText's single framed
 * field. The failure tests share one contract: a failed or cancelled write leaves the file it
 * would replace unchanged and no other file in the folder.
 */
#include "FileSizeLimit.h"
#include "ReportTestSupport.h"

#include "reports/ReportDocument.h"
#include "reports/ReportPainter.h"
#include "reports/ReportRunner.h"
#include "reports/XlsxExporter.h"
#include "reports/ZipCheck.h"
#include "reports/ui/ReportViewer.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo::reports;
using namespace armavelo::reports::test;

namespace {

// A file that cannot be opened reads as empty, so the comparisons that follow fail instead of
// aborting.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lookahead skips "/Pages" tree nodes, so only page objects are counted. Latin-1 maps each
// byte to one character, so binary streams cannot break the matching.
int pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?![a-zA-Z]))"));
    return int(QString::fromLatin1(pdf).count(page));
}

// Takes the first MediaBox with origin 0 0 and returns its width and height in points, or an empty
// size if there is none.
QSizeF pdfMediaBox(const QByteArray &pdf)
{
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// A member of a zip archive (an XLSX workbook is one), read with the unzip tool.
QByteArray unzipped(const QString &archive, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    // Waits up to 30 seconds. If unzip fails or the member is missing, the result is whatever
    // reached standard output, possibly nothing.
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

// One cell read back from sheet1: its reference such as "A1", whether it was stored as a number,
// and its value.
struct SheetCell
{
    QString reference;
    bool number = false;
    QString value; // the number as stored, or the text
};

// The cells of the workbook's sheet that hold a value, with shared strings resolved.
QList<SheetCell> sheetCells(const QString &path)
{
    QStringList strings;
    // Shared strings are collected in file order, so a cell's stored index is a position in this
    // list.
    static const QRegularExpression sharedString(QStringLiteral(R"(<si>\s*<t[^>]*>(.*?)</t>\s*</si>)"));
    for (auto it = sharedString.globalMatch(QString::fromUtf8(unzipped(path, QStringLiteral("xl/sharedStrings.xml"))));
         it.hasNext();)
        strings << it.next().captured(1);
    QList<SheetCell> cells;
    // A value, a shared string's index, or a string written in the cell itself.
    static const QRegularExpression cell(
        QStringLiteral(R"re(<c r="([A-Z]+\d+)"([^>]*)>\s*(?:<v>([^<]*)</v>|<is>\s*<t[^>]*>(.*?)</t>\s*</is>))re"));
    const QString sheet = QString::fromUtf8(unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    for (auto it = cell.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        SheetCell found;
        found.reference = match.captured(1);
        // A cell with no t= attribute is numeric and keeps its <v> text. t="inlineStr" takes the
        // inline <t> text. Any other type is a shared-string index, and an out-of-range index
        // gives an empty value.
        found.number = !match.captured(2).contains(QStringLiteral("t=\""));
        if (found.number)
            found.value = match.captured(3);
        else if (match.captured(2).contains(QStringLiteral("t=\"inlineStr\"")))
            found.value = match.captured(4);
        else
            found.value = strings.value(match.captured(3).toInt());
        cells << found;
    }
    return cells;
}

// The heights of the sheet's rows in millimetres, in row order (each row that sets one).
QList<double> rowHeights(const QString &path)
{
    QList<double> heights;
    // Heights are stored in points and converted to millimetres as pt × 25.4 / 72; for example, 72
    // pt gives 25.4 mm. Rows without an ht attribute add nothing.
    static const QRegularExpression row(QStringLiteral(R"re(<row r="\d+"[^>]*\sht="([0-9.]+)")re"));
    const QString sheet = QString::fromUtf8(unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    for (auto it = row.globalMatch(sheet); it.hasNext();)
        heights << it.next().captured(1).toDouble() * 25.4 / 72.0;
    return heights;
}

// A report with nothing but one text in its detail band.
ReportDocument oneText(const QString &text, bool frameLines = true)
{
    // The detail holds one field, 40 wide and one row high with a frame on every side, and a line
    // along its bottom edge 80 wide. The single-column source has one row, so the sheet gets
    // exactly one value cell.
    ReportDefinition report;
    report.setDocumentName(QStringLiteral("Um texto"));
    report.detail().setHeight(rowHeight);
    report.detail()
        .addField(QStringLiteral("fldTexto"), QStringLiteral("Texto"), {0, 0, 40, rowHeight})
        .setFrame(FrameAll);
    report.detail().addLine(QStringLiteral("linBase"), {0, rowHeight}, {80, rowHeight});
    // Controls whether frames reach the file as borders, as checked in xlsxFrameLines.
    report.setFrameLinesVisible(frameLines);
    MemoryRowSource source({QStringLiteral("Texto")}, {{text}});
    return report.run(source);
}

// What a folder holds, hidden files included.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A list of the given number of rows in the given orientation, laid out by defineList.
ReportDocument list(int rows, PageOrientation orientation = PageOrientation::Portrait)
{
    ReportDefinition report;
    report.setOrientation(orientation);
    defineList(report);
    MemoryRowSource source = numberedRows(rows);
    return report.run(source);
}

} // namespace

class TstReportOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pdf_data();
    void pdf();
    void pdfToAPlaceThatCannotBeWritten();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void zipCheck_data();
    void zipCheck();
    void printer_data();
    void printer();
    void paintsOnAnyDevice();
    void textThatDoesNotFit_data();
    void textThatDoesNotFit();
    void xlsxCells_data();
    void xlsxCells();
    void xlsxFrameLines_data();
    void xlsxFrameLines();
    void xlsxPagesAndPictures();
    void xlsxRowHeights_data();
    void xlsxRowHeights();
    void streamedFiles_data();
    void streamedFiles();
    void xlsxSheetsAtTheRowLimit();
    void cancelledStreamLeavesNoFile_data();
    void cancelledStreamLeavesNoFile();

private:
    // Holds every file the tests write; it is removed with the test object.
    QTemporaryDir m_dir;
};

void TstReportOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Every workbook check reads through unzip, and without it they would all see empty XML.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(),
             "the unzip tool reads the workbooks back (scripts/install-deps.sh installs it)");
}

void TstReportOutput::pdf_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("pages");

    // Row counts against page counts: 10 rows fit one portrait page and 120 take three. In
    // landscape, 100 rows take four.
    QTest::newRow("one page") << 10 << false << 1;
    QTest::newRow("three pages") << 120 << false << 3;
    QTest::newRow("landscape") << 100 << true << 4;
}

void TstReportOutput::pdf()
{
    QFETCH(int, rows);
    QFETCH(bool, landscape);
    QFETCH(int, pages);

    const ReportDocument document = list(rows, landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
    const QString path = m_dir.filePath(QStringLiteral("lista.pdf"));
    QString error;
    QVERIFY2(document.writePdf(path, &error), qPrintable(error));

    const QByteArray pdf = readFile(path);
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdfPageCount(pdf), pages);
    const QSizeF box = pdfMediaBox(pdf);
    QCOMPARE(box.width() > box.height(), landscape);
    // The long side must be 297 mm in points, 297 / 25.4 × 72 ≈ 841.9, within 1 pt. Orientation
    // only decides which side is longer.
    QVERIFY(qAbs(qMax(box.width(), box.height()) - 297 / 25.4 * 72) < 1);
}

void TstReportOutput::pdfToAPlaceThatCannotBeWritten()
{
    QString error;
    // The folders do not exist, so the write must fail and explain why.
    QVERIFY(!list(3).writePdf(m_dir.filePath(QStringLiteral("sem/pasta/lista.pdf")), &error));
    QVERIFY(!error.isEmpty());
}

void TstReportOutput::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("pdf") << "pdf";
    QTest::newRow("xlsx") << "xlsx";
}

// The disk fills up while a report is written: the write reports failure, the file it was to replace
// keeps its old contents, and no partial file is left in the folder.
void TstReportOutput::fullDiskKeepsTheOldFile()
{
    QFETCH(QString, extension);
    const QString folder = m_dir.filePath(QStringLiteral("cheio-") + extension);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/lista.") + extension;
    // The old contents must survive the failed write byte for byte.
    const QByteArray old("relatório anterior");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    const ReportDocument document = list(2000);
    QString error;
    bool written = true;
    {
        // The size cap lasts only for this block, so the read-back below runs without it. 2000
        // rows produce a file that crosses it.
        armavelo::test::FileSizeLimit limit(12000);
        QVERIFY(limit.isActive());
        written =
            extension == QLatin1String("pdf") ? document.writePdf(path, &error) : document.writeXlsx(path, &error);
    }
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path), old);
    // Only the original name remains: no temporary or partial file is left.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("lista.") + extension});
}

void TstReportOutput::zipCheck_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("whole");
    // "cut" drops the last 100 bytes, where a zip archive keeps its central directory. "flip"
    // zeroes 200 bytes from a third of the way in. "text" is not an archive at all.
    QTest::newRow("as written") << "" << true;
    QTest::newRow("end cut off") << "cut" << false;
    QTest::newRow("bytes overwritten inside") << "flip" << false;
    QTest::newRow("no archive") << "text" << false;
}

// What the spreadsheet writer left is read back before it replaces anything.
void TstReportOutput::zipCheck()
{
    QFETCH(QString, damage);
    QFETCH(bool, whole);
    const QString path = m_dir.filePath(QStringLiteral("zip.xlsx"));
    QString error;
    QVERIFY2(list(300).writeXlsx(path, &error), qPrintable(error));
    QByteArray bytes = readFile(path);
    if (damage == QLatin1String("cut"))
        bytes.chop(100);
    else if (damage == QLatin1String("flip"))
        bytes.replace(bytes.size() / 3, 200, QByteArray(200, '\0'));
    else if (damage == QLatin1String("text"))
        bytes = "não é uma planilha";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();
    QString problem;
    // The problem text is empty exactly when the archive is judged whole.
    QCOMPARE(ZipCheck::isWhole(path, &problem), whole);
    QCOMPARE(problem.isEmpty(), whole);
}

void TstReportOutput::printer_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages");

    // A range of 0 to 0 means none was set, so all three pages of the 120-row list print. Pages 2
    // to 3 print two.
    QTest::newRow("all pages") << 0 << 0 << 3;
    QTest::newRow("a range") << 2 << 3 << 2;
}

void TstReportOutput::printer()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pages);

    const QString path = m_dir.filePath(QStringLiteral("impressora.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The page range is set only when a start page is given. An empty string from printOn means
    // success.
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    QCOMPARE(ReportViewer::printOn(list(120), printer), QString());
    QCOMPARE(pdfPageCount(readFile(path)), pages);
}

void TstReportOutput::paintsOnAnyDevice()
{
    const ReportDocument document = list(3);
    // 72 / 0.0254 ≈ 2834.6, rounded to 2835 dots per metre, makes one pixel one point. The 595 ×
    // 842 image is then an A4 page at 72 dpi.
    const int dotsPerMetre = qRound(72 / 0.0254);
    QImage page(595, 842, QImage::Format_RGB32);
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        document.paint(painter, 0);
    }
    // Converts a millimetre rectangle to pixels (× 72 / 25.4) and reports whether any pixel in it
    // is not white.
    const auto inked = [&page](const QRectF &mm) {
        const QRect area(int(mm.x() / 25.4 * 72), int(mm.y() / 25.4 * 72), int(mm.width() / 25.4 * 72),
                         int(mm.height() / 25.4 * 72));
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (page.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
            }
        }
        return false;
    };
    QVERIFY(inked(document.page(0).find(QStringLiteral("lblTitulo"))->rect));
    // A 6 mm strip down the left edge must stay blank, so nothing is drawn into the page margin.
    QVERIFY(!inked(QRectF(0, 0, 6, 297)));
}

void TstReportOutput::xlsxCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("numberFormat");

    // Numbers use a dot for thousands and a comma for decimals. The stored value is the plain
    // number, and the format keeps the look: "0007" is stored as 7 with format 0000, and "12,50%"
    // as 0.125. Dates, captions, 16-digit codes and "1.5", with a dot but no comma, stay text.
    QTest::newRow("money") << "1.234,56" << true << "1234.56"
                           << "#,##0.00";
    QTest::newRow("quantity") << "-3,5" << true << "-3.5"
                              << "0.0";
    QTest::newRow("whole") << "42" << true << "42"
                           << "";
    QTest::newRow("code") << "0007" << true << "7"
                          << "0000";
    QTest::newRow("percent") << "12,50%" << true << "0.125"
                             << "0.00%";
    QTest::newRow("parentheses") << "(1.234)" << true << "-1234"
                                 << "#,##0;(#,##0)";
    QTest::newRow("caption") << "Referência" << false << "Referência"
                             << "";
    QTest::newRow("date") << "05/01/2024" << false << "05/01/2024"
                          << "";
    QTest::newRow("too many digits") << "7891234567890123" << false << "7891234567890123"
                                     << "";
    QTest::newRow("dot decimal") << "1.5" << false << "1.5"
                                 << "";
}

void TstReportOutput::xlsxCells()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(QString, stored);
    QFETCH(QString, numberFormat);

    const QString path = m_dir.filePath(QStringLiteral("texto.xlsx"));
    QString error;
    QVERIFY2(oneText(text).writeXlsx(path, &error), qPrintable(error));

    const QList<SheetCell> cells = sheetCells(path);
    // One value cell at A1. Its number format is looked up in styles.xml only when the row names
    // one.
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells[0].reference, QStringLiteral("A1"));
    QCOMPARE(cells[0].number, number);
    QCOMPARE(cells[0].value, stored);
    if (!numberFormat.isEmpty()) {
        const QString styles = QString::fromUtf8(unzipped(path, QStringLiteral("xl/styles.xml")));
        QVERIFY2(styles.contains(QStringLiteral("formatCode=\"%1\"").arg(numberFormat)), qPrintable(styles));
    }
}

void TstReportOutput::xlsxFrameLines_data()
{
    QTest::addColumn<bool>("visible");

    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

void TstReportOutput::xlsxFrameLines()
{
    QFETCH(bool, visible);

    const QString path = m_dir.filePath(QStringLiteral("bordas.xlsx"));
    QVERIFY(oneText(QStringLiteral("Parafuso"), visible).writeXlsx(path));
    const QString styles = QString::fromUtf8(unzipped(path, QStringLiteral("xl/styles.xml")));
    // A thin border style appears in the styles only when frame lines are visible.
    QCOMPARE(styles.contains(QStringLiteral("style=\"thin\"")), visible);
}

void TstReportOutput::xlsxPagesAndPictures()
{
    const QByteArray bytes = pictureBytes({80, 40}, Qt::darkGreen, "JPEG");

    ReportDefinition report;
    defineList(report);
    // The logo sits in the page header, so it repeats on each of the three pages.
    report.pageHeader().addImage(QStringLiteral("imgLogo"), {0, 0, 35.6, 20.2}).setImage(bytes);
    MemoryRowSource source = numberedRows(120);
    const ReportDocument document = report.run(source);
    const QString path = m_dir.filePath(QStringLiteral("lista.xlsx"));
    QString error;
    QVERIFY2(document.writeXlsx(path, &error), qPrintable(error));

    const QString sheet = QString::fromUtf8(unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Three pages need two row breaks between them. customHeight shows that row heights were set
    // explicitly.
    QVERIFY(sheet.contains(QStringLiteral("<rowBreaks count=\"2\"")));
    QVERIFY(sheet.contains(QStringLiteral("customHeight=\"1\"")));
    QStringList numbers;
    QStringList texts;
    for (const SheetCell &cell : sheetCells(path)) {
        // Column A's numeric cells must read 1 to 120 in order: every detail row once, none lost
        // at page breaks. The title appears once per page.
        if (cell.reference.startsWith(u'A') && cell.number)
            numbers << cell.value;
        texts << cell.value;
    }
    QStringList expected;
    for (int n = 1; n <= 120; ++n)
        expected << QString::number(n);
    QCOMPARE(numbers, expected);
    QCOMPARE(texts.count(QStringLiteral("Relação de Teste")), 3);
    QCOMPARE(texts.count(QStringLiteral("Página 2 de 3")), 1);
    // One picture a page, each drawn from the same bytes.
    const QString listing = QString::fromUtf8(unzipped(path, QStringLiteral("xl/drawings/drawing1.xml")));
    QCOMPARE(listing.count(QStringLiteral("<xdr:pic>")), 3);
}

void TstReportOutput::xlsxRowHeights_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("logo");
    QTest::addColumn<QList<double>>("header"); // the page header's rows, in mm

    // The header holds "Página n de m" (5 mm) at its top and the title (6 mm) 8 mm lower; the
    // detail and footer texts are 5 mm.
    QTest::newRow("few rows, the page mostly blank") << 3 << false << QList<double>{5.0, 6.0};
    QTest::newRow("one row") << 1 << false << QList<double>{5.0, 6.0};
    QTest::newRow("a full page and a short one") << 60 << false << QList<double>{5.0, 6.0};
    // A 20.2 mm logo beside the header's texts keeps the space it covers, down to the first row.
    QTest::newRow("logo beside the header") << 3 << true << QList<double>{8.0, 12.0};
}

void TstReportOutput::xlsxRowHeights()
{
    QFETCH(int, rows);
    QFETCH(bool, logo);
    QFETCH(QList<double>, header);

    ReportDefinition report;
    defineList(report);
    if (logo) {
        report.pageHeader()
            .addImage(QStringLiteral("imgLogo"), {0, 0, 35.6, 20.2})
            .setImage(pictureBytes({80, 40}, Qt::darkGreen, "PNG"));
    }
    MemoryRowSource source = numberedRows(rows);
    const ReportDocument document = report.run(source);
    const QString path = m_dir.filePath(QStringLiteral("alturas.xlsx"));
    QString error;
    QVERIFY2(document.writeXlsx(path, &error), qPrintable(error));

    // Each page: its header rows, one row per detail and the footer's row, none taller than what it
    // holds; the blank between the last detail and the footer belongs to no row.
    QList<double> expected;
    // Each page contributes its header rows, one row of rowHeight per detail on it, and a 5 mm
    // footer row. For a single-row, single-page list, that gives 5, 6, rowHeight and 5.
    for (int page = 0; page < document.pageCount(); ++page) {
        expected << header;
        for (int n = 0; n < numbersOn(document, page).size(); ++n)
            expected << rowHeight;
        expected << 5.0;
    }
    const QList<double> heights = rowHeights(path);
    QCOMPARE(heights.size(), expected.size());
    // A tolerance of 0.01 mm absorbs the rounding of points to millimetres.
    for (qsizetype r = 0; r < heights.size(); ++r)
        QVERIFY2(qAbs(heights[r] - expected[r]) < 0.01,
                 qPrintable(QStringLiteral("row %1 is %2 mm, not %3 mm").arg(r + 1).arg(heights[r]).arg(expected[r])));
}

void TstReportOutput::textThatDoesNotFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<QString>("drawn"); // empty: the text itself
    QTest::addColumn<bool>("smaller");
    QTest::newRow("fits") << "1.234,56" << 30.0 << QString() << false;
    QTest::newRow("a little too wide: smaller") << "12.345.678,90" << 14.0 << QString() << true;
    QTest::newRow("a number far too wide: marked") << "0,0999999999999943" << 6.0 << "###" << true;
    QTest::newRow("a negative number") << "-1.234.567.890,12" << 5.0 << "###" << true;
    QTest::newRow("a text: cut at its end") << "Parafuso sextavado inox de rosca" << 12.0 << "…" << true;
}

// A number that does not fit its box is drawn smaller or marked, never with its left part cut off.
void TstReportOutput::textThatDoesNotFit()
{
    QFETCH(QString, text);
    QFETCH(double, widthMm);
    QFETCH(QString, drawn);
    QFETCH(bool, smaller);
    QImage device(100, 100, QImage::Format_RGB32);
    // 11811 dots per metre × 0.0254 ≈ 300 dpi.
    device.setDotsPerMeterX(11811); // 300 dpi
    device.setDotsPerMeterY(11811);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    // Box width in device pixels is mm × dpi / 25.4; for example, 30 mm at 300 dpi is about 354
    // px.
    const double width = widthMm * device.logicalDpiX() / 25.4;
    const ReportPainter::FittedText fitted = ReportPainter::fitText(text, font, width, &device);
    // smaller means the fitted font is below the 8 pt it started at. For "…", the drawn text must
    // be the original's beginning plus the ellipsis.
    QCOMPARE(fitted.font.pointSizeF() < font.pointSizeF(), smaller);
    if (drawn.isEmpty())
        QCOMPARE(fitted.text, text);
    else if (drawn == QStringLiteral("…"))
        QVERIFY2(fitted.text.endsWith(drawn) && text.startsWith(fitted.text.chopped(1)), qPrintable(fitted.text));
    else
        QCOMPARE(fitted.text, drawn);
    // Whatever is drawn must fit the box width on this device.
    QVERIFY(QFontMetricsF(fitted.font, &device).horizontalAdvance(fitted.text) <= width);
}

void TstReportOutput::streamedFiles_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("rows");
    QTest::newRow("pdf") << "pdf" << 120;
    QTest::newRow("xlsx") << "xlsx" << 120;
    QTest::newRow("xlsx, one page") << "xlsx" << 7;
}

// A report streamed page by page into a file gives what the whole document gives: the same PDF
// pages, the same spreadsheet cells and rows.
void TstReportOutput::streamedFiles()
{
    QFETCH(QString, extension);
    QFETCH(int, rows);

    const QString wholePath = m_dir.filePath(QStringLiteral("inteiro.") + extension);
    const QString streamedPath = m_dir.filePath(QStringLiteral("aos-poucos.") + extension);
    const ReportDocument document = list(rows);
    QString error;
    QVERIFY2(extension == QLatin1String("pdf") ? document.writePdf(wholePath, &error)
                                               : document.writeXlsx(wholePath, &error),
             qPrintable(error));

    ReportDefinition report;
    defineList(report);
    MemoryRowSource source = numberedRows(rows);
    // The streamed copy goes through a page sink given only the path, while the whole document is
    // written directly. The two results are then compared.
    const std::unique_ptr<PageSink> sink = ReportRunner::fileSink(streamedPath);
    const ReportStreamResult result = report.stream(source, *sink);
    // Streaming must succeed and produce as many pages as the whole document.
    QVERIFY2(result.written(), qPrintable(result.error));
    QCOMPARE(result.pageCount, document.pageCount());

    if (extension == QLatin1String("pdf")) {
        QCOMPARE(pdfPageCount(readFile(streamedPath)), document.pageCount());
        return;
    }
    const QList<SheetCell> expected = sheetCells(wholePath);
    const QList<SheetCell> cells = sheetCells(streamedPath);
    QVERIFY(!cells.isEmpty());
    QCOMPARE(cells.size(), expected.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QCOMPARE(cells[i].reference, expected[i].reference);
        QCOMPARE(cells[i].value, expected[i].value);
        QCOMPARE(cells[i].number, expected[i].number);
    }
    // Heights must match row for row. The cell count must exceed the detail rows, because headers
    // and footers add cells of their own.
    QCOMPARE(rowHeights(streamedPath), rowHeights(wholePath));
    QVERIFY(sheetCells(streamedPath).size() > rows);
}

// A sheet full to the spreadsheet's row limit goes on in a new one at a page's start, rather than
// losing the rows past it (here three 53-row pages against a limit of 110 rows).
void TstReportOutput::xlsxSheetsAtTheRowLimit()
{
    const QString path = m_dir.filePath(QStringLiteral("folhas.xlsx"));
    const ReportDocument document = list(120);
    // The limit is 110 rows. Two 53-row pages make 106 rows, and a third would reach 159, so page
    // 3 starts sheet2, named with "(2)". No third sheet is made.
    XlsxExporter exporter(path, 110);
    QString error;
    QVERIFY2(document.writeTo(exporter, &error), qPrintable(error));

    const QString workbook = QString::fromUtf8(unzipped(path, QStringLiteral("xl/workbook.xml")));
    QVERIFY2(workbook.contains(QStringLiteral("name=\"Lista de teste (2)\"")), qPrintable(workbook));
    QVERIFY(!workbook.contains(QStringLiteral("(3)")));
    const QString second = QString::fromUtf8(unzipped(path, QStringLiteral("xl/worksheets/sheet2.xml")));
    QVERIFY(second.contains(QStringLiteral("<is><t>Página 3 de 3</t></is>")));
    // The second sheet restarts its row numbering, so page 3's rows begin near the top.
    QVERIFY(second.contains(QStringLiteral("<c r=\"A3\" s=\"")));
    QVERIFY(!sheetCells(path).isEmpty());
    // sheetCells reads sheet1 only, so its last cell lies on row 106, the end of page 2.
    QCOMPARE(sheetCells(path).last().reference.mid(1).toInt(), 106); // the first sheet's last row
}

void TstReportOutput::cancelledStreamLeavesNoFile_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("cancelAt"); // the progress call that says stop
    QTest::newRow("pdf, counting") << "pdf" << 1;
    QTest::newRow("pdf, writing") << "pdf" << 6;
    QTest::newRow("xlsx, counting") << "xlsx" << 1;
    QTest::newRow("xlsx, writing") << "xlsx" << 6;
}

// Cancelled midway, a streamed report leaves the file it was to replace as it was and nothing else.
void TstReportOutput::cancelledStreamLeavesNoFile()
{
    QFETCH(QString, extension);
    QFETCH(int, cancelAt);

    // Each data row gets its own folder, so the final listing sees only that row's files.
    const QString folder = m_dir.filePath(QStringLiteral("cancelado-%1-%2").arg(extension).arg(cancelAt));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/lista.") + extension;
    const QString fresh = folder + QStringLiteral("/nova.") + extension;
    const QByteArray old("relatório anterior");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    // Cancels both over an existing file and at a fresh name. The callback returns ++calls <
    // cancelAt: a cancelAt of 1 stops at the first progress call, and 6 lets five calls pass
    // first.
    for (const QString &target : {path, fresh}) {
        ReportDefinition report;
        defineList(report);
        MemoryRowSource source = numberedRows(300);
        int calls = 0;
        const ReportStreamResult result = report.stream(source, *ReportRunner::fileSink(target),
                                                        [&](const ReportProgress &) { return ++calls < cancelAt; });
        QCOMPARE(int(result.outcome), int(ReportStreamResult::Outcome::Cancelled));
    }
    // The old file is unchanged and "nova" never appears.
    QCOMPARE(readFile(path), old);
    QCOMPARE(folderEntries(folder), QStringList{QStringLiteral("lista.") + extension});
}

QTEST_MAIN(TstReportOutput)
#include "tst_report_output.moc"
