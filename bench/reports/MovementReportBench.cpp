// The four movement reports over a generated ledger of about a million lines (5,000 products, three
// companies, ten years), for the whole period and for one month: the report's run (query, rows,
// layout) beside its own SQL run bare through the engine, and layout plus PDF.
#include "LedgerGenerator.h"

#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/Session.h"
#include "reports/CompanyHeader.h"
#include "reports/MemoryRowSource.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace armavelo;
using namespace armavelo::reports;

namespace {

constexpr int products = 5000;
constexpr int linesPerProduct = 160; // with the second lines of multi-product movements, about 1,000,000
constexpr int years = 10;

const char *const reportNames[] = {"movimentacao", "mov-produto", "mov-pessoa", "mov-pessoa-produto"};

std::unique_ptr<Session> g_dados;
std::unique_ptr<QTemporaryDir> g_config;

// The ledger is generated once into a folder kept between runs (ARMAVELO_BENCH_DATA, or one in the
// temporary folder), since writing it takes most of a minute.
bool prepareData()
{
    QString folder = qEnvironmentVariable("ARMAVELO_BENCH_DATA");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("armavelo-bench-movement-reports"));
    if (!QFileInfo::exists(folder + QLatin1Char('/') + DatabaseCreator::databaseFileName())) {
        QElapsedTimer timer;
        timer.start();
        Database db;
        QString error;
        if (!LedgerGenerator::createDatabase(folder, db, &error)) {
            std::fprintf(stderr, "database: %s\n", qPrintable(error));
            return false;
        }
        LedgerGenerator generator(db);
        generator.setYears(years);
        generator.generate(QList<int>(products, linesPerProduct));
        std::printf("Generated in %.1f s\n", double(timer.elapsed()) / 1000.0);
    }
    g_config = std::make_unique<QTemporaryDir>();
    g_dados = std::make_unique<Session>(g_config->filePath(QStringLiteral("bench.conf")));
    g_dados->setLocation(DatabaseLocation::folder(folder));
    QString error;
    if (!g_dados->abreConexao(&error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        return false;
    }
    const Database &db = g_dados->Conexao;
    std::printf("Ledger: %d lines, %d movements, %d products, %s to %s\n",
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toInt(),
                qPrintable(db.scalar(QStringLiteral("SELECT MIN(Data) FROM Movimentacoes")).toString()),
                qPrintable(db.scalar(QStringLiteral("SELECT MAX(Data) FROM Movimentacoes")).toString()));
    return true;
}

// range(0): the report; range(1): 1 the whole period, 0 the last full month of the ledger.
ReportParameters parametersFor(const benchmark::State &state)
{
    ReportParameters p;
    const QDate last = g_dados->Conexao.scalar(QStringLiteral("SELECT MAX(Data) FROM Movimentacoes")).toDate();
    if (state.range(1) == 1) {
        p.inicio = QDate(2000, 1, 1);
        p.fim = last;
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

void label(benchmark::State &state)
{
    state.SetLabel(std::string(reportNames[state.range(0)]) + (state.range(1) == 1 ? " whole period" : " one month"));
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

// The run and the PDF file the command line writes.
void BM_ReportPdf(benchmark::State &state)
{
    const std::unique_ptr<Report> report = reportFor(state);
    const ReportParameters p = parametersFor(state);
    QTemporaryDir dir;
    for (auto _ : state) {
        const ReportRun run = ReportRunner::run(*report, g_dados->Conexao, CompanyHeader::read(g_dados->Conexao), p);
        if (run.document)
            run.document->writePdf(dir.filePath(QStringLiteral("r.pdf")));
    }
    label(state);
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

BENCHMARK(BM_BareSql)->Apply(oneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report)->Apply(oneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->Apply(oneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPdf)->Apply(oneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSql)->Apply(wholePeriod)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Report)->Apply(wholePeriod)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the layout
    if (!prepareData())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dados.reset();
    return 0;
}
