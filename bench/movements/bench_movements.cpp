// Saving a 50-line movement into a ledger of 50 products with 50,000 lines each (2.5 million lines;
// ARMAVELO_BENCH_LINES_PER_PRODUCT changes the 50,000), the movement touching every one of them,
// through MovementService, against the bare INSERTs of the same rows in one transaction.
// BM_SaveThroughService is dated after the whole history: its cost over the bare inserts is what
// the running state costs (the state before it read, its own rows written). BM_SaveBackdated/N is
// dated so that N lines of each product follow it: its cost grows with N, not with the history.
// BM_AuditRowsOfTheSave writes, alone, the audit rows a save adds (its header and its 50 lines).

#include "LedgerGenerator.h"

#include "app/Database.h"
#include "app/Transaction.h"
#include "movements/MovementAudit.h"
#include "movements/MovementService.h"
#include "movements/StockReprocessing.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace armavelo;

namespace {

constexpr int products = 50;

int linesPerProduct()
{
    const int asked = qEnvironmentVariableIntValue("ARMAVELO_BENCH_LINES_PER_PRODUCT");
    return asked > 0 ? asked : 50000;
}

struct Data
{
    QTemporaryDir dir;
    Database db;
    QList<int> ids;
};

std::unique_ptr<Data> g_data;

bool createData()
{
    g_data = std::make_unique<Data>();
    const QString folder = g_data->dir.path() + QStringLiteral("/Dados");
    QString error;
    if (!LedgerGenerator::createDatabase(folder, g_data->db, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    LedgerGenerator generator(g_data->db);
    g_data->ids = generator.generate(QList<int>(products, linesPerProduct()));
    // The running state of every line, as a reprocessing leaves it.
    if (StockReprocessing(g_data->db).run() != StockReprocessing::State::Finished)
        return false;
    std::printf("Ledger: %d lines\n",
                g_data->db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes")).toInt());
    return true;
}

MovementHeader header()
{
    return MovementHeader{0,
                          1,
                          QDate(2026, 12, 14),
                          QTime(12, 0),
                          QStringLiteral("S"),
                          QVariant(),
                          QString(),
                          QStringLiteral(" bench às 14/12/2026 12:00")};
}

QList<MovementLine> lines()
{
    QList<MovementLine> result;
    for (int id : g_data->ids)
        result.append(MovementLine{id, 1.0, 2.5, QVariant()});
    return result;
}

void removeMovement(int id)
{
    MovementService(g_data->db).exclui(id);
}

void BM_SaveThroughService(benchmark::State &state)
{
    MovementService service(g_data->db);
    const QList<MovementLine> items = lines();
    for (auto _ : state) {
        const int id = service.cria(header(), items);
        state.PauseTiming();
        removeMovement(id);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items.size());
}

// The date after which `following` lines of the first product lie.
QDate dateWithLinesAfter(int following)
{
    const QVariant data = g_data->db.scalar(QStringLiteral("SELECT Data FROM SaldosItens WHERE Produto_ID = :P\n"
                                                           "ORDER BY Data DESC, Hora DESC, Movimentacao_ID DESC\n"
                                                           "LIMIT 1 OFFSET :N"),
                                            {{"P", g_data->ids.first()}, {"N", following}});
    return QDate::fromString(data.toString(), Qt::ISODate);
}

void BM_SaveBackdated(benchmark::State &state)
{
    MovementService service(g_data->db);
    const QList<MovementLine> items = lines();
    MovementHeader h = header();
    h.data = dateWithLinesAfter(int(state.range(0)));
    h.tipo = QStringLiteral("E");
    for (auto _ : state) {
        const int id = service.cria(h, items);
        state.PauseTiming();
        removeMovement(id);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items.size());
}

void BM_AuditRowsOfTheSave(benchmark::State &state)
{
    const QList<MovementLine> items = lines();
    Database &db = g_data->db;
    const MovementAudit audit(db);
    for (auto _ : state) {
        const int level = db.begin();
        audit.criado(999999, header(), items);
        state.PauseTiming();
        db.rollback(level);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items.size());
}

void BM_BareInserts(benchmark::State &state)
{
    const QList<MovementLine> items = lines();
    Database &db = g_data->db;
    const int id = db.scalar(QStringLiteral("SELECT MAX(Movimentacao_ID) FROM Movimentacoes")).toInt() + 1;
    for (auto _ : state) {
        {
            Transaction transaction(db);
            MovementHeader h = header();
            db.exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, "
                                   "Pessoa_ID, Documento, Usuario) VALUES (:ID, 1, :Data, :Hora, 'S', NULL, '', :U)"),
                    {{"ID", id}, {"Data", h.data}, {"Hora", h.hora}, {"U", h.usuario}});
            // One statement for all the lines, as the service prepares it.
            QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Setor_ID, "
                                                         "Produto_ID, Quantidade, Preco) VALUES (:ID, NULL, :Prod, "
                                                         ":Quant, :Preco)"));
            for (const MovementLine &line : items)
                db.execPrepared(
                    insert, {{"ID", id}, {"Prod", line.produtoId}, {"Quant", line.quantidade}, {"Preco", line.preco}});
            transaction.commit();
        }
        state.PauseTiming();
        removeMovement(id);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items.size());
}

} // namespace

BENCHMARK(BM_SaveThroughService)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveBackdated)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("linhas_depois")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AuditRowsOfTheSave)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareInserts)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!createData())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_data.reset();
    return 0;
}
