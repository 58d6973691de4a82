// Large imports with their progress function installed: the previous edition's history (one real
// movement per old row, written through the movement service, the stock rebuilt at the end) and an
// old database whose single-table ledger the upgrade converts. Also how soon a cancellation
// halfway through has rolled everything back.
#include "LedgerGenerator.h"
#include "OldLayout.h"

#include "app/Database.h"
#include "exchange/OldDatabaseImport.h"
#include "exchange/PreviousEditionImport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace armavelo;

namespace {

// Every column gets the same 50 and false after its name and type, so tables differ only in column
// names and types.
SourceColumn col(const char *name, SourceType type)
{
    return SourceColumn{QString::fromLatin1(name), type, 50, false};
}

// An in-memory source in the previous edition's layout: one user in Senha, 500 products with stock
// 0 and minimum 1, and `rows` TbControle rows.
MemoryTableSource previousEdition(int rows)
{
    using T = SourceType;
    // A fixed seed, so a given row count gives the same rows on every run.
    std::mt19937 random(20261214);
    MemoryTableSource s;
    s.addTable({"Senha", {col("Nome", T::Text), col("Senha", T::Text)}, {}, {}, 0});
    s.addRow("Senha", {"joao", "abc123"});
    s.addTable({"TbProdutos",
                {col("Cod_Prod", T::Text), col("Desc_Prod", T::Text), col("Quant_Estoque", T::Double),
                 col("Quant_Minima", T::Double)},
                {},
                {},
                0});
    const int products = 500;
    for (int p = 0; p < products; ++p)
        s.addRow("TbProdutos", {QStringLiteral("R%1").arg(p), QStringLiteral("Produto %1").arg(p), 0.0, 1.0});
    s.addTable({"TbControle",
                {col("Data", T::DateTime), col("Cliente_Fornecedor", T::Text), col("Cod_Prod", T::Text),
                 col("Entrada", T::Double), col("Saida", T::Double), col("Usuario", T::Text)},
                {},
                {},
                0});
    const QDate start(2001, 1, 1);
    for (int i = 0; i < rows; ++i) {
        // About two rows in three are entries. An entry fills Entrada and leaves Saida null, and
        // an exit does the reverse; the quantity is 1 to 20.
        const bool entrada = random() % 3 != 0;
        const QVariant quantity = double(1 + random() % 20);
        // The date moves one day every 40 rows from 2001-01-01, at midnight UTC; row 85 falls on
        // 2001-01-03. Products R0 to R499 match TbProdutos, and the user is always the one Senha
        // user.
        s.addRow("TbControle",
                 {QDateTime(start.addDays(i / 40), QTime(0, 0), Qt::UTC),
                  QStringLiteral("Pessoa %1").arg(random() % 2000), QStringLiteral("R%1").arg(random() % products),
                  entrada ? quantity : QVariant(), entrada ? QVariant() : quantity, "joao"});
    }
    return s;
}

MemoryTableSource oldDatabase(int rows)
{
    std::mt19937 random(20261214);
    // Products 3 to 500 are added here; the movements below pick products 1 to 500.
    MemoryTableSource s = test::OldLayout::build("4.4.9.0");
    for (int p = 3; p <= 500; ++p)
        test::OldLayout::addProduct(s, p, QStringLiteral("P%1").arg(p));
    const QDate start(2001, 1, 1);
    for (int i = 0; i < rows; ++i) {
        test::OldLayout::Movement m;
        m.id = i + 1;
        // One day every 60 rows.
        m.data = start.addDays(i / 60);
        // Two old rows share a header: same date, time (apart below the second), type and document.
        m.hora = QTime(8, 0).addSecs((i / 2) % 36000).addMSecs(i % 2 ? 400 : 0);
        // Every third pair is S; the others are E.
        m.tipo = (i / 2) % 3 ? QStringLiteral("E") : QStringLiteral("S");
        m.produto = 1 + int(random() % 500);
        m.quantidade = double(1 + random() % 20);
        m.preco = double(1 + random() % 50);
        m.documento = QStringLiteral("NF%1").arg(i / 2);
        m.setor = int(random() % 3);
        test::OldLayout::addMovement(s, m);
    }
    return s;
}

// Times PreviousEditionImport on a fresh database per iteration, optionally cancelling halfway
// through the movement stage.
void previousEditionImport(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const bool cancelHalfway = state.range(1) != 0;
    // The source is built once, before the loop and outside the timed part.
    const MemoryTableSource source = previousEdition(rows);
    qint64 calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        Database db;
        QString error;
        if (!LedgerGenerator::createDatabase(dir.filePath("Dados"), db, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        // The one company row the import is given.
        db.exec("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja')");
        PreviousEditionImport import(db);
        // Reset each iteration, so the counter reports the last iteration's calls.
        calls = 0;
        import.setProgress([&](const QString &stage, qint64 done, qint64 total) {
            ++calls;
        // Returning false asks for cancellation. With cancelHalfway this happens once the
        // Movimentação stage reports at least half its total, for example at 50,000 of 100,000.
        // Catching ImportCancelled inside the timed part keeps the time up to the throw.
        return !(cancelHalfway && stage == QStringLiteral("Movimentação") && done * 2 >= total);
    });
    state.ResumeTiming();
    try {
        import.run(source);
    } catch (const ImportCancelled &) {
    }
}
// Set once, after the loop.
state.counters["old_rows"] = rows;
state.counters["progress_calls"] = double(calls);
} // namespace

// Times OldDatabaseImport converting the generated old database into a new one at "novo" in a
// fresh temporary folder. Progress never cancels.
void oldDatabaseImport(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const MemoryTableSource source = oldDatabase(rows);
    qint64 calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        OldDatabaseImport import;
        calls = 0;
        import.setProgress([&](const QString &, qint64, qint64) {
            ++calls;
        return true;
    });
    state.ResumeTiming();
    // A failed conversion reports the import's error and ends the benchmark.
    if (!import.run(source, dir.filePath("novo"))) {
        state.SkipWithError(import.errorString().toUtf8().constData());
        return;
    }
}
state.counters["old_rows"] = rows;
state.counters["progress_calls"] = double(calls);
}

} // namespace

// 100,000 rows, once without and once with the halfway cancellation; one iteration each, reported
// in seconds.
BENCHMARK(previousEditionImport)
    ->ArgsProduct({{100000}, {0, 1}})
    ->ArgNames({"rows", "cancel_halfway"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(oldDatabaseImport)->Arg(100000)->ArgName("rows")->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
