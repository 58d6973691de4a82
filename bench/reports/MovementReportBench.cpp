// The four movement reports over a generated ledger of about a million lines (5,000 products, three
// companies, ten years), for the whole period and for one month: the report's run (query, rows,
// layout) beside its own SQL run through the program's data layer and through SQLite's C API alone,
// and the run written to a PDF or an XLSX file. The ledger is generated once where --dados PASTA
// (or --servidor URI, a PostgreSQL database) says, and reused; ARMAVELO_BENCH_LINES scales it.
#include "BenchDatabase.h"
#include "LedgerGenerator.h"

#include "app/Database.h"
#include "app/Session.h"
#include "reports/CompanyHeader.h"
#include "reports/MemoryRowSource.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportRunner.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>

using namespace armavelo;
using namespace armavelo::reports;

namespace {

constexpr int products = 5000;
constexpr int linesPerProduct = 160; // with the second lines of multi-product movements, about 1,000,000
constexpr int years = 10;

const char *const reportNames[] = {"movimentacao", "mov-produto", "mov-pessoa", "mov-pessoa-produto"};

std::unique_ptr<BenchDatabase> g_location;
std::unique_ptr<Session> g_dados;
std::unique_ptr<QTemporaryDir> g_config;

bool prepareData()
{
    QString error;
    const bool ok = g_location->prepare(
        [](Database &db) {
            LedgerGenerator generator(db);
            generator.setYears(years);
            generator.generate(QList<int>(BenchDatabase::scaled(products), linesPerProduct));
        },
        &error);
    if (!ok) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    g_config = std::make_unique<QTemporaryDir>();
    g_dados = std::make_unique<Session>(g_config->filePath(QStringLiteral("bench.conf")));
    g_dados->setLocation(g_location->location());
    if (!g_dados->abreConexao(&error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        return false;
    }
    const Database &db = g_dados->Conexao;
    std::printf("Ledger: %d lines, %d movements, %d products, %s to %s, on %s\n",
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(),
                qPrintable(db.scalar(QStringLiteral("SELECT MIN(Data) FROM Movimentacoes")).toString()),
                qPrintable(db.scalar(QStringLiteral("SELECT MAX(Data) FROM Movimentacoes")).toString()),
                qPrintable(g_location->describe()));
    return true;
}

// range(0): the report; range(1): 1 the whole period, 2 the last full year of the ledger, 0 its last
// full month.
ReportParameters parametersFor(const benchmark::State &state)
{
    ReportParameters p;
    const QDate last = g_dados->Conexao.scalar(QStringLiteral("SELECT MAX(Data) FROM Movimentacoes")).toDate();
    if (state.range(1) == 1) {
        p.inicio = QDate(2000, 1, 1);
        p.fim = last;
    } else if (state.range(1) == 2) {
        p.inicio = QDate(last.year() - 1, 1, 1);
        p.fim = QDate(last.year() - 1, 12, 31);
    } else {
        p.inicio = QDate(last.year(), last.month(), 1).addMonths(-1);
        p.fim = p.inicio.addMonths(1).addDays(-1);
    }
    p.tipo = QStringLiteral("todos");
    return p;
}

std::unique_ptr<Report> reportFor(const benchmark::State &state)
{
    return ReportCatalog::byName(QString::fromLatin1(reportNames[state.range(0)]))->create();
}

void label(benchmark::State &state, const char *suffix = "")
{
    const char *const periods[] = {" one month", " whole period", " one year"};
    state.SetLabel(std::string(reportNames[state.range(0)]) + periods[state.range(1)] + suffix);
}

// The report's statement through the engine, every value of every row read.
void BM_BareSql(benchmark::State &state)
{
    const std::unique_ptr<Report> report = reportFor(state);
    const ReportParameters p = parametersFor(state);
    const ReportStatement statement = report->statement(g_dados->Conexao, p);
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q = g_dados->Conexao.exec(statement.sql, statement.values);
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    label(state);
}

// The same statement through SQLite's C API alone: the engine's own time.
void BM_EngineSql(benchmark::State &state)
{
    if (g_dados->Conexao.dialect().isServer()) {
        state.SkipWithError("SQLite only");
        return;
    }
    const std::unique_ptr<Report> report = reportFor(state);
    const ReportParameters p = parametersFor(state);
    const ReportStatement statement = report->statement(g_dados->Conexao, p);
    qint64 rows = 0;
    for (auto _ : state)
        rows += bareSqliteRead(g_dados->Conexao, statement.sql, statement.values);
    state.counters["rows"] = double(rows) / double(state.iterations());
    label(state);
}

// The whole run: statement, rows read once, layout into pages.
void BM_Report(benchmark::State &state)
{
    const std::unique_ptr<Report> report = reportFor(state);
    const ReportParameters p = parametersFor(state);
    int pages = 0;
    for (auto _ : state) {
        const ReportRun run = ReportRunner::run(*report, g_dados->Conexao, CompanyHeader::read(g_dados->Conexao), p);
        pages = run.document ? run.document->pageCount() : 0;
    }
    state.counters["pages"] = pages;
    label(state);
}

// The layout alone, over the same rows held in memory.
void BM_Layout(benchmark::State &state)
{
    const std::unique_ptr<Report> report = reportFor(state);
    const ReportParameters p = parametersFor(state);
    const ReportStatement statement = report->statement(g_dados->Conexao, p);
    QSqlQuery q = g_dados->Conexao.exec(statement.sql, statement.values);
    QStringList fields;
    for (int c = 0; c < q.record().count(); ++c)
        fields << q.record().fieldName(c);
    MemoryRowSource rows(fields);
    const CompanyHeader header = CompanyHeader::read(g_dados->Conexao);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < fields.size(); ++c)
            row << q.value(c);
        rows.addRow(row);
    }
    for (auto _ : state) {
        ReportDefinition definition;
        report->defineLayout(definition, g_dados->Conexao, p);
        ReportRunner::applyFrame(definition, *report, g_dados->Conexao, header, p);
        rows.rewind();
        benchmark::DoNotOptimize(definition.run(rows).pageCount());
    }
    label(state);
}

// The run and the file the command line writes: range(2) 0 a PDF, 1 an XLSX.
void BM_ReportFile(benchmark::State &state)
{
    const std::unique_ptr<Report> report = reportFor(state);
    const ReportParameters p = parametersFor(state);
    QTemporaryDir dir;
    const bool xlsx = state.range(2) == 1;
    ReportParameters fileParameters = p;
    fileParameters.toFile = xlsx;
    const QString path = dir.filePath(xlsx ? QStringLiteral("r.xlsx") : QStringLiteral("r.pdf"));
    for (auto _ : state) {
        // Streamed as the command line writes it: rows to the layout, pages to the file.
        const ReportFileRun run = ReportRunner::writeFile(*report, g_dados->Conexao,
                                                          CompanyHeader::read(g_dados->Conexao), fileParameters, path);
        if (run.hasRows && !run.result.written())
            state.SkipWithError("the file was not written");
    }
    label(state, xlsx ? " xlsx" : " pdf");
}

// The reference of the file runs: the statement's rows written to the file with no report at all,
// each value as text; range(2) 0 a PDF of plain lines (a page per 60 rows), 1 an XLSX written by
// libxlsxwriter in its constant-memory mode, a cell per value.
void BM_BareFile(benchmark::State &state)
{
    const std::unique_ptr<Report> report = reportFor(state);
    const ReportParameters p = parametersFor(state);
    const ReportStatement statement = report->statement(g_dados->Conexao, p);
    QTemporaryDir dir;
    const bool xlsx = state.range(2) == 1;
    const QString path = dir.filePath(xlsx ? QStringLiteral("r.xlsx") : QStringLiteral("r.pdf"));
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q = g_dados->Conexao.query();
        q.setForwardOnly(true);
        if (!q.prepare(statement.sql)) {
            state.SkipWithError("prepare");
            return;
        }
        g_dados->Conexao.execPrepared(q, statement.values);
        const int columns = q.record().count();
        if (xlsx) {
            lxw_workbook_options options{};
            options.constant_memory = LXW_TRUE;
            lxw_workbook *workbook = workbook_new_opt(path.toLocal8Bit().constData(), &options);
            lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
            lxw_row_t row = 0;
            while (q.next()) {
                for (int c = 0; c < columns; ++c)
                    worksheet_write_string(sheet, row, lxw_col_t(c), q.value(c).toString().toUtf8().constData(),
                                           nullptr);
                ++row;
                ++rows;
            }
            if (workbook_close(workbook) != LXW_NO_ERROR)
                state.SkipWithError("xlsx");
        } else {
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            const int lineHeight = writer.height() / 62;
            int line = 0;
            while (q.next()) {
                QStringList values;
                for (int c = 0; c < columns; ++c)
                    values << q.value(c).toString();
                if (line == 60) {
                    writer.newPage();
                    line = 0;
                }
                painter.drawText(0, (line + 1) * lineHeight, values.join(QLatin1Char(' ')));
                ++line;
                ++rows;
            }
            painter.end();
        }
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    label(state, xlsx ? " xlsx, bare" : " pdf, bare");
}

void oneMonth(benchmark::internal::Benchmark *b)
{
    for (int r = 0; r < 4; ++r)
        b->Args({r, 0});
}

void wholePeriod(benchmark::internal::Benchmark *b)
{
    for (int r = 0; r < 4; ++r)
        b->Args({r, 1});
}

// The file written for each report, PDF and XLSX.
void toFile(benchmark::internal::Benchmark *b, int whole)
{
    for (int r = 0; r < 4; ++r)
        for (int xlsx = 0; xlsx < 2; ++xlsx)
            b->Args({r, whole, xlsx});
}

BENCHMARK(BM_BareSql)->Apply(oneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSql)->Apply(oneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report)->Apply(oneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->Apply(oneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportFile)->Apply([](auto *b) { toFile(b, 0); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSql)->Apply(wholePeriod)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineSql)->Apply(wholePeriod)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Report)->Apply(wholePeriod)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReportFile)->Apply([](auto *b) { toFile(b, 2); }) -> Unit(benchmark::kMillisecond) -> Iterations(1);
BENCHMARK(BM_ReportFile)->Apply([](auto *b) { toFile(b, 1); }) -> Unit(benchmark::kMillisecond) -> Iterations(1);
BENCHMARK(BM_BareFile)->Apply([](auto *b) { toFile(b, 1); }) -> Unit(benchmark::kMillisecond) -> Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the layout
    g_location = std::make_unique<BenchDatabase>(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !prepareData())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dados.reset();
    g_location.reset();
    return 0;
}
