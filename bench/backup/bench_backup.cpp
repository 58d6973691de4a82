// Backup and restore of a database-sized file with TBackupFile, beside gzip -9 and gunzip on the
// same file in the same run (both sides use zlib at the same level).
//
// The file is a SQLite database filled with product, movement and movement-line rows like the
// program's, ARMAVELO_BENCH_MB megabytes (200 by default), generated in a temporary folder.

#include "exchange/TBackupFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

using armavelo::TBackupFile;

namespace {

// Time and output size of one measured run, kept under the benchmark's display name for the
// summary.
struct Figures
{
    // Zero means never recorded, which printSummary takes as a reason to skip the pair.
    double seconds = 0;
    // Bytes of the file the run produced: the container, the gzip file or the restored file.
    qint64 outputBytes = 0;
};

// Path of the generated database, the input of every benchmark.
QString g_database;
QString g_work;
// Bytes of the generated database, the denominator of every rate and ratio.
qint64 g_size = 0;
// Keyed by the display names passed to record, which printSummary looks up.
std::map<std::string, Figures> g_figures;

// Twenty entries, matching random.bounded(20).
const char *const words[] = {"Parafuso", "Porca",    "Arruela",  "Chapa",    "Cantoneira", "Tubo",     "Barra",
                             "Tinta",    "Verniz",   "Lixa",     "Broca",    "Serra",      "Cabo",     "Fio",
                             "Luva",     "Cotovelo", "Registro", "Torneira", "Cimento",    "Argamassa"};
// Six entries, matching random.bounded(6).
const char *const units[] = {"UN", "PC", "KG", "MT", "CX", "LT"};

// True only on SQLITE_OK; result rows are discarded.
bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Fills the database until the file reaches `bytes`.
bool generateDatabase(const QString &path, qint64 bytes)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    // With no journal and no syncing, writes go straight to the file, which is only a throwaway
    // input.
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "CREATE TABLE Produtos (ID INTEGER PRIMARY KEY, Codigo TEXT, Descricao TEXT, Unidade TEXT, "
             "Preco REAL, Quantidade REAL, Grupo INTEGER, Setor INTEGER)");
    exec(db, "CREATE TABLE Movimentacoes (ID INTEGER PRIMARY KEY, Tipo TEXT, Data TEXT, Empresa INTEGER, "
             "Pessoa INTEGER, Usuario TEXT, Observacao TEXT)");
    exec(db, "CREATE TABLE ItensMovimentacoes (ID INTEGER PRIMARY KEY, Movimentacao INTEGER, Produto INTEGER, "
             "Quantidade REAL, Preco REAL, Total REAL)");
    exec(db, "CREATE INDEX ItensPorProduto ON ItensMovimentacoes (Produto)");
    exec(db, "BEGIN");
    // A fixed seed, so every run produces the same sequence of rows.
    QRandomGenerator random(2024);
    sqlite3_stmt *product = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Produtos VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &product, nullptr);
    // Line items reference products 1 to 20000 through bounded(1, products + 1), whose upper bound
    // is exclusive.
    const int products = 20000;
    for (int i = 1; i <= products; ++i) {
        // A fixed base plus i, so each product's code is unique.
        const QByteArray code = QByteArray::number(7890000000000LL + i);
        // Two words and a size of 1 to 199, such as "Tubo Cabo 37mm".
        const QByteArray description = QByteArray(words[random.bounded(20)]) + ' ' + words[random.bounded(20)] + ' ' +
                                       QByteArray::number(random.bounded(1, 200)) + "mm";
        sqlite3_bind_int(product, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the arrays die at the end of the
        // iteration. Units are string literals, so SQLITE_STATIC is enough for them.
        sqlite3_bind_text(product, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(product, 3, description.constData(), int(description.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(product, 4, units[random.bounded(6)], -1, SQLITE_STATIC);
        // A price of 0.00 to 99.99 in steps of a cent.
        sqlite3_bind_double(product, 5, random.bounded(10000) / 100.0);
        sqlite3_bind_double(product, 6, random.bounded(500));
        sqlite3_bind_int(product, 7, random.bounded(1, 40));
        sqlite3_bind_int(product, 8, random.bounded(1, 12));
        sqlite3_step(product);
        // Reset lets the same prepared statement run again. The bindings stay until they are
        // rebound.
        sqlite3_reset(product);
    }
    sqlite3_finalize(product);

    sqlite3_stmt *movement = nullptr;
    sqlite3_stmt *line = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Movimentacoes VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &movement, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ItensMovimentacoes VALUES (?, ?, ?, ?, ?, ?)", -1, &line, nullptr);
    const char *const types[] = {"E", "D", "S", "O"};
    qint64 lineId = 0;
    // No fixed end: the loop runs until the file size check below succeeds.
    for (int m = 1;; ++m) {
        // The size is read only on every 20000th movement, so the file can end past `bytes`.
        if (m % 20000 == 0 && QFileInfo(path).size() >= bytes)
            break;
        // One day every 40 movements from 2015-01-01, hours 8 to 17, minutes 10 to 59. For m = 85
        // this gives "2015-01-03 13:45:00".
        const QByteArray date = QDate(2015, 1, 1).addDays(m / 40).toString("yyyy-MM-dd").toLatin1() + " " +
                                QByteArray::number(8 + m % 10) + ":" + QByteArray::number(10 + m % 50) + ":00";
        const QByteArray user = "Usuário " + QByteArray::number(random.bounded(1, 6)) + " - " + date.left(10);
        // About one movement in four gets a note; the rest bind an empty string, not NULL.
        const QByteArray note = random.bounded(4) == 0 ? QByteArray("Nota fiscal ") + QByteArray::number(m * 7) : "";
        sqlite3_bind_int(movement, 1, m);
        sqlite3_bind_text(movement, 2, types[random.bounded(4)], -1, SQLITE_STATIC);
        sqlite3_bind_text(movement, 3, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(movement, 4, random.bounded(1, 3));
        sqlite3_bind_int(movement, 5, random.bounded(1, 3000));
        sqlite3_bind_text(movement, 6, user.constData(), int(user.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(movement, 7, note.constData(), int(note.size()), SQLITE_TRANSIENT);
        sqlite3_step(movement);
        sqlite3_reset(movement);
        // Each movement gets 1 to 7 lines.
        const int lines = random.bounded(1, 8);
        for (int l = 0; l < lines; ++l) {
            const double quantity = random.bounded(1, 100);
            const double price = random.bounded(10000) / 100.0;
            // Line ids run on across movements.
            sqlite3_bind_int64(line, 1, ++lineId);
            sqlite3_bind_int(line, 2, m);
            sqlite3_bind_int(line, 3, random.bounded(1, products + 1));
            sqlite3_bind_double(line, 4, quantity);
            sqlite3_bind_double(line, 5, price);
            sqlite3_bind_double(line, 6, quantity * price);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
        // Commits each batch of 20000 movements and opens the next transaction. The last, partial
        // batch is committed after the loop.
        if (m % 20000 == 0) {
            exec(db, "COMMIT");
            exec(db, "BEGIN");
        }
    }
    sqlite3_finalize(movement);
    sqlite3_finalize(line);
    exec(db, "COMMIT");
    // The result is the outcome of the close.
    return sqlite3_close(db) == SQLITE_OK;
}

// Overwrites any earlier figures under the same name. The measured time goes to SetIterationTime,
// which UseManualTime makes the reported time. Both rates use the input size, so a 200 MB file
// compressed to 40 MB in 4 s reads 50 MB/s with ratio 0.2.
void record(benchmark::State &state, const std::string &name, double seconds, const QString &output)
{
    // Zero when the file does not exist.
    const qint64 out = QFileInfo(output).size();
    g_figures[name] = {seconds, out};
    state.SetIterationTime(seconds);
    state.counters["MB/s"] = double(g_size) / 1e6 / seconds;
    state.counters["ratio"] = double(out) / double(g_size);
}

// Going through sh -c lets the commands use redirection. Any non-zero exit, including a failure to
// start, gives false.
bool shell(const QString &command)
{
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
}

void backupContainer(benchmark::State &state, armavelo::TCompressionLevel level, const std::string &name)
{
    const QString container = g_work + QStringLiteral("/Armavelo.bkp");
    for (auto _ : state) {
        // Removing the old container makes each run write a new one. The restore benchmark reads
        // whatever container is left here.
        QFile::remove(container);
        TBackupFile file;
        file.setCompressionLevel(level);
        QElapsedTimer timer;
        timer.start();
        // The timer covers only the backup call.
        if (!file.backup({g_database}, container))
            state.SkipWithError("backup failed");
        record(state, name, timer.nsecsElapsed() / 1e9, container);
    }
}

// Restores the container left by the last backup into "restaurado", so a backup has to run first;
// the registration order in main gives it the clMax one.
void restoreContainer(benchmark::State &state)
{
    const QString out = g_work + QStringLiteral("/restaurado");
    for (auto _ : state) {
        // The old output folder is cleared before the timer starts.
        QDir(out).removeRecursively();
        TBackupFile file;
        QElapsedTimer timer;
        timer.start();
        if (!file.restaurar(g_work + QStringLiteral("/Armavelo.bkp"), out))
            state.SkipWithError("restore failed");
        // The restored file is expected as dados.mdb in the output folder.
        record(state, "TBackupFile restore", timer.nsecsElapsed() / 1e9, out + QStringLiteral("/dados.mdb"));
    }
}

void gzipFile(benchmark::State &state, int level, const std::string &name)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // -c sends the output to stdout, which the shell redirects, so the database stays in
        // place. The time includes starting sh and gzip.
        if (!shell(QStringLiteral("gzip -%1 -c '%2' > '%3/dados.gz'").arg(level).arg(g_database, g_work)))
            state.SkipWithError("gzip failed");
        record(state, name, timer.nsecsElapsed() / 1e9, g_work + QStringLiteral("/dados.gz"));
    }
}

// Decompresses the dados.gz left by the latest gzip run, which is gzip -9 in the registration
// order.
void gunzipFile(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!shell(QStringLiteral("gunzip -c '%1/dados.gz' > '%1/gunzip.mdb'").arg(g_work)))
            state.SkipWithError("gunzip failed");
        record(state, "gunzip", timer.nsecsElapsed() / 1e9, g_work + QStringLiteral("/gunzip.mdb"));
    }
}

// Prints each TBackupFile figure beside its gzip counterpart: time, throughput, output size as a
// percentage of the input, and the time ratio, for example x1.50 for 6 s against 4 s.
void printSummary()
{
    auto line = [](const std::string &ours, const std::string &theirs) {
        // operator[] gives zero figures for a name never recorded, so a benchmark that was
        // filtered out drops its pair from the summary.
        const Figures a = g_figures[ours];
        const Figures b = g_figures[theirs];
        if (a.seconds <= 0 || b.seconds <= 0)
            return;
        std::printf("%-28s %7.2f s  %6.1f MB/s  size %6.2f%%   |  %-10s %7.2f s  size %6.2f%%   time x%.2f\n",
                    ours.c_str(), a.seconds, g_size / 1e6 / a.seconds, 100.0 * a.outputBytes / g_size, theirs.c_str(),
                    b.seconds, 100.0 * b.outputBytes / g_size, a.seconds / b.seconds);
    };
    std::printf("\nFile: %.1f MB SQLite database\n", g_size / 1e6);
    line("TBackupFile backup max", "gzip -9");
    line("TBackupFile backup default", "gzip -6");
    line("TBackupFile restore", "gunzip");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Removes the benchmark library's own flags from argc/argv.
    benchmark::Initialize(&argc, argv);
    // The folder and everything in it are removed when `work` goes out of scope at the end of
    // main, on either return.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/armavelo-bench-XXXXXX"));
    g_work = work.path();
    g_database = g_work + QStringLiteral("/Dados.mdb");
    // Unset, non-numeric, zero or negative values give 200. Megabytes are decimal: 200 sets a
    // target of 200,000,000 bytes.
    const qint64 megabytes =
        qEnvironmentVariableIntValue("ARMAVELO_BENCH_MB") > 0 ? qEnvironmentVariableIntValue("ARMAVELO_BENCH_MB") : 200;
    QElapsedTimer timer;
    timer.start();
    if (!generateDatabase(g_database, megabytes * 1000 * 1000)) {
        std::fprintf(stderr, "could not generate the database\n");
        return 1;
    }
    // The actual size, which can exceed the target, is used in every rate.
    g_size = QFileInfo(g_database).size();
    std::printf("Generated %.1f MB in %.1f s\n", g_size / 1e6, timer.elapsed() / 1000.0);

    // Each benchmark runs exactly once, timed by the value given to SetIterationTime and reported
    // in milliseconds.
    auto add = [](const char *name, auto fn) {
        benchmark::RegisterBenchmark(name, fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    // Benchmarks run in registration order. The clMax backup leaves the container for the restore,
    // and gzip -9 leaves dados.gz for gunzip. Filtering out one of those first runs leaves the run
    // after it without its input.
    add("TBackupFile/backup/clMax",
        [](benchmark::State &s) { backupContainer(s, armavelo::clMax, "TBackupFile backup max"); });
    add("gzip/-9", [](benchmark::State &s) { gzipFile(s, 9, "gzip -9"); });
    add("TBackupFile/restore", restoreContainer);
    add("gunzip", gunzipFile);
    add("TBackupFile/backup/clDefault",
        [](benchmark::State &s) { backupContainer(s, armavelo::clDefault, "TBackupFile backup default"); });
    add("gzip/-6", [](benchmark::State &s) { gzipFile(s, 6, "gzip -6"); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed after every benchmark has finished, from the figures they recorded.
    printSummary();
    return 0;
}
