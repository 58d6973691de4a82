/*
 * Benchmarks the report engine on a generated 10,000-row product list. productRows builds the rows
 * in memory, and defineProductList fills a ReportDefinition with a page header, a detail band and
 * a page footer. Two benchmark bodies run that definition: one times layout alone, the other times
 * layout plus writing a PDF or XLSX file into a temporary directory. Rows and definition are built
 * once before the timed loop, so each iteration measures only run() and, where applicable, the
 * write.
 */
#include "reports/MemoryRowSource.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportDocument.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace armavelo::reports;

namespace {

// Used both as the number of generated rows and as the per-iteration count behind the rows/s
// counter.
constexpr int listRows = 10000;

// A product list as the register prints it: reference, description, quantity, sale price and group.
MemoryRowSource productRows(int count)
{
    MemoryRowSource rows({QStringLiteral("Referencia"), QStringLiteral("Descricao"), QStringLiteral("Quantidade"),
                          QStringLiteral("PrecoVenda"), QStringLiteral("Grupo")});
    // References run from 1001 to 1000 + count. Quantities cycle through (n % 97) × 1.5, so n = 97
    // gives 0 and n = 98 gives 1.5. Groups take the 12 values 0 to 11.
    for (int n = 1; n <= count; ++n) {
        rows.addRow({QString::number(1000 + n), QStringLiteral("Produto de teste número %1").arg(n), n % 97 * 1.5,
                     n * 0.37, QStringLiteral("Grupo %1").arg(n % 12)});
    }
    return rows;
}

void defineProductList(ReportDefinition &report)
{
    report.setDocumentName(QStringLiteral("Relação de Produtos"));
    // The title spans the whole body width. The page number box starts at width − 40 with width
    // 40, so it ends at the right edge.
    const double width = report.bodyWidth();
    ReportBand &header = report.pageHeader();
    header.setHeight(30);
    header.addLabel(QStringLiteral("lblTitulo"), QStringLiteral("Relação de Produtos"), {0, 12, width, 7})
        .setAlignment(Qt::AlignCenter)
        .setFontSize(12)
        .setBold(true);
    header.addSystem(QStringLiteral("sysPagina"), SystemValue::PageNofM, {width - 40, 0, 40, 5})
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QStringList captions{"Referência", "Descrição", "Qtde", "Pr. Venda", "Grupo"};
    // Each left edge matches the x of the detail field below it, so captions and values line up in
    // the same five columns.
    const QList<double> lefts{0, 25, 110, 135, 160};
    for (qsizetype i = 0; i < captions.size(); ++i)
        header.addLabel(QStringLiteral("lblColuna%1").arg(i), captions[i], {lefts[i], 24, 24, 5}).setBold(true);
    // The captions sit at y 24 with height 5 and end at 29. The rule at 29.5 falls just under them
    // and still inside the band's height of 30.
    header.addLine(QStringLiteral("linColunas"), {0, 29.5}, {width, 29.5});

    ReportBand &detail = report.detail();
    detail.setHeight(4.5);
    detail.addField(QStringLiteral("fldReferencia"), QStringLiteral("Referencia"), {0, 0, 24, 4.5});
    detail.addField(QStringLiteral("fldDescricao"), QStringLiteral("Descricao"), {25, 0, 84, 4.5});
    detail
        .addField(QStringLiteral("fldQuantidade"), QStringLiteral("Quantidade"), {110, 0, 24, 4.5},
                  QStringLiteral("0.00"))
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    detail
        .addField(QStringLiteral("fldPreco"), QStringLiteral("PrecoVenda"), {135, 0, 24, 4.5},
                  QStringLiteral("###,###,###0.00"))
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    detail.addField(QStringLiteral("fldGrupo"), QStringLiteral("Grupo"), {160, 0, 37, 4.5});

    ReportBand &footer = report.pageFooter();
    footer.setHeight(8);
    footer.addLabel(QStringLiteral("lblImpresso"), QStringLiteral("Impresso em:"), {0, 2, 20, 5});
    footer.addSystem(QStringLiteral("sysData"), SystemValue::PrintDate, {21, 2, 25, 5});
    // Placed at x 110, the same column as fldQuantidade, so each page total sits under the
    // quantities it adds up.
    footer.addSum(QStringLiteral("sumQuantidade"), QStringLiteral("Quantidade"), {110, 2, 24, 5},
                  QStringLiteral("###,###,###0.00"));
}

void layoutOnly(benchmark::State &state)
{
    MemoryRowSource rows = productRows(listRows);
    ReportDefinition report;
    defineProductList(report);
    int pages = 0;
    for (auto _ : state) {
        const ReportDocument document = report.run(rows);
        // Only the last iteration's page count survives; it is reported as the pages counter.
        pages = document.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    // The library multiplies this value by the iteration count and divides by elapsed time,
    // turning it into rows laid out per second.
    state.counters["rows/s"] = benchmark::Counter(double(listRows), benchmark::Counter::kIsIterationInvariantRate);
}

// Laying out and writing the file, as the command line does for a scheduled report.
void layoutAndWrite(benchmark::State &state, const char *fileName)
{
    MemoryRowSource rows = productRows(listRows);
    ReportDefinition report;
    defineProductList(report);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(fileName));
    // The extension alone picks the writer: .pdf goes to writePdf, any other name to writeXlsx.
    const bool pdf = path.endsWith(QLatin1String(".pdf"));
    for (auto _ : state) {
        const ReportDocument document = report.run(rows);
        benchmark::DoNotOptimize(pdf ? document.writePdf(path) : document.writeXlsx(path));
    }
}

} // namespace

// Each BENCHMARK_CAPTURE appends its second argument to the benchmark name and passes the file
// name to layoutAndWrite.
BENCHMARK(layoutOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layoutAndWrite, pdf, "lista.pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layoutAndWrite, xlsx, "lista.xlsx")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Painting text needs fonts, hence a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
