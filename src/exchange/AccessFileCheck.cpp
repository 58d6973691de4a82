/*
 * Decides whether an Access file can be read whole before libmdb touches it. checkLayout checks
 * the header, the size and the catalog page's type byte with Qt. check runs it first, then forks a
 * child that opens the file with libmdb under data, CPU and alarm limits and walks every user
 * table, writing one status line to a pipe. The parent reads the pipe until a deadline, kills the
 * child if it overruns, and reaps it. It then turns the line, exit status or signal into a
 * Portuguese message, where empty means the file passed.
 */
#include "AccessFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <mdbtools.h>

namespace armavelo {

namespace {

// Only the Jet 3 version byte selects the smaller page; any other version byte counts as Jet 4.
constexpr qint64 jet3PageSize = 2048;
constexpr qint64 jet4PageSize = 4096;
constexpr int catalogPage = 2;
constexpr unsigned char tableDefinitionPage = 0x02;
// Memory the trial read may take beyond what the process holds when it starts, besides a share
// proportional to the file.
constexpr rlim_t memoryBase = 512ull * 1024 * 1024;
// Bytes of limit granted per byte of file: a 100 MiB file adds 1600 MiB to the base.
constexpr rlim_t memoryPerFileByte = 16;

QString shown(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// Column types the trial read accepts; any other type in a user table is reported as an unknown
// column.
bool knownType(int type)
{
    switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_BINARY:
    case MDB_TEXT:
    case MDB_OLE:
    case MDB_MEMO:
    case MDB_REPID:
    case MDB_NUMERIC:
    case MDB_COMPLEX:
        return true;
    default:
        return false;
    }
}

// Resumes after partial writes; an error or zero-byte write ends it quietly, leaving the parent a
// short or empty line.
void writeAll(int fd, const std::string &text)
{
    const char *p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0)
            return;
        p += n;
        left -= size_t(n);
    }
}

// The data segment the process holds now, in bytes (0 when unknown).
rlim_t dataInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // VmData is given in kB, so "VmData:  204800 kB" yields 204800 * 1024 bytes.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmData:"))
            return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
    }
    return 0;
}

// The trial read, in the child: one line on `out` ("ok", or what was wrong with which table).
// Nothing here may touch Qt: only libmdb and the C library.
[[noreturn]] void trialRead(const char *fileName, unsigned long pages, int out)
{
    // Each failure writes its tag and exits with status 1 at once, so tables after a bad one are
    // never read.
    MdbHandle *mdb = mdb_open(fileName, MDB_NOFLAGS);
    if (!mdb) {
        writeAll(out, "format\n");
        ::_exit(1);
    }
    // Bound values may take up to 256 KiB, the size of the scratch buffer below, which is static
    // so it stays off the stack.
    mdb_set_bind_size(mdb, 256 * 1024);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        writeAll(out, "catalog\n");
        ::_exit(1);
    }
    static char buffer[256 * 1024];
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        const std::string name = entry->object_name;
        // The table's definition page must lie inside the file, with pages counted from its size,
        // before libmdb is asked to read it.
        if (entry->table_pg == 0 || entry->table_pg >= pages) {
            writeAll(out, "page\t" + name + "\n");
            ::_exit(1);
        }
        MdbTableDef *table = mdb_read_table(entry);
        if (!table || !mdb_read_columns(table)) {
            writeAll(out, "table\t" + name + "\n");
            ::_exit(1);
        }
        for (unsigned c = 0; c < table->num_cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            if (!knownType(col->col_type)) {
                writeAll(out, "column\t" + name + "\n");
                ::_exit(1);
            }
            // Every column read into the same scratch buffer: only that the rows can be read matters.
            mdb_bind_column(table, int(c + 1), buffer, nullptr);
        }
        mdb_rewind_table(table);
        unsigned long rows = 0;
        // Counting stops one row past the announced number, so endless rows still end: with
        // num_rows 10 the loop stops at 11 and reports 11 read against 10.
        while (rows <= table->num_rows && mdb_fetch_row(table))
            ++rows;
        if (rows != table->num_rows) {
            writeAll(out,
                     "rows\t" + name + "\t" + std::to_string(rows) + "\t" + std::to_string(table->num_rows) + "\n");
            ::_exit(1);
        }
        mdb_free_tabledef(table);
    }
    writeAll(out, "ok\n");
    ::_exit(0);
}

QString describe(const QString &fileName, const QByteArray &line)
{
    // Fields are tag and table name, and for "rows" the count read, then the count announced; the
    // message shows them in the opposite order.
    const QList<QByteArray> parts = line.trimmed().split('\t');
    const QByteArray what = parts.value(0);
    const QString table = QString::fromUtf8(parts.value(1));
    const QString file = shown(fileName);
    if (what == "format")
        return QStringLiteral("O arquivo %1 não é um banco de dados do Access.").arg(file);
    if (what == "catalog")
        return QStringLiteral("O arquivo %1 está danificado: não foi possível ler a lista de tabelas.").arg(file);
    if (what == "page")
        return QStringLiteral("O arquivo %1 está danificado: a tabela %2 aponta para uma página fora do arquivo.")
            .arg(file, table);
    if (what == "table")
        return QStringLiteral("O arquivo %1 está danificado: não foi possível ler a definição da tabela %2.")
            .arg(file, table);
    if (what == "column")
        return QStringLiteral("O arquivo %1 está danificado: a tabela %2 tem uma coluna de tipo desconhecido.")
            .arg(file, table);
    if (what == "rows")
        return QStringLiteral("O arquivo %1 está danificado: a tabela %2 anuncia %3 registros, mas %4 puderam ser "
                              "lidos.")
            .arg(file, table, QString::fromUtf8(parts.value(3)), QString::fromUtf8(parts.value(2)));
    // An unknown tag, such as a line cut short, gets a generic interrupted-read message.
    return QStringLiteral("O arquivo %1 está danificado: a leitura foi interrompida.").arg(file);
}

} // namespace

int AccessFileCheck::timeLimit(qint64 fileSize)
{
    // A 200 MiB file gets 230 seconds; the size is cut down to whole MiB, so 1.5 MiB gets 31.
    return 30 + int(fileSize / (1024 * 1024));
}

QString AccessFileCheck::checkLayout(const QString &fileName)
{
    const QString file = shown(fileName);
    QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("O arquivo %1 não existe.").arg(file);
    if (!info.isFile())
        return QStringLiteral("%1 é uma pasta, não um arquivo do Access.").arg(file);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(file, f.errorString());
    // A file shorter than 32 bytes fails as not Access.
    const QByteArray head = f.read(0x20);
    const QByteArray signature = head.mid(4, 15);
    if (head.size() < 0x20 ||
        (signature != QByteArrayLiteral("Standard Jet DB") && signature != QByteArrayLiteral("Standard ACE DB")))
        return QStringLiteral("O arquivo %1 não é um banco de dados do Access.").arg(file);
    // A 10240-byte Jet 4 file is 2.5 pages and fails the next test.
    const qint64 pageSize = head.at(0x14) == MDB_VER_JET3 ? jet3PageSize : jet4PageSize;
    const qint64 size = info.size();
    if (size % pageSize != 0)
        return QStringLiteral("O arquivo %1 está incompleto ou danificado: o tamanho (%2 bytes) não é um múltiplo "
                              "do tamanho da página (%3 bytes).")
            .arg(file)
            .arg(size)
            .arg(pageSize);
    // The catalog is on page 2, so a Jet 4 file needs more than 8192 bytes and a Jet 3 file more
    // than 4096.
    if (size <= catalogPage * pageSize)
        return QStringLiteral("O arquivo %1 está incompleto: não tem a lista de tabelas.").arg(file);
    f.seek(catalogPage * pageSize);
    const QByteArray catalog = f.read(1);
    if (catalog.size() != 1 || static_cast<unsigned char>(catalog.at(0)) != tableDefinitionPage)
        return QStringLiteral("O arquivo %1 está danificado: a página da lista de tabelas não é válida.").arg(file);
    return {};
}

QString AccessFileCheck::check(const QString &fileName)
{
    if (const QString layout = checkLayout(fileName); !layout.isEmpty())
        return layout;
    const qint64 size = QFileInfo(fileName).size();
    const QByteArray encoded = QFile::encodeName(fileName);
    QFile head(fileName);
    head.open(QIODevice::ReadOnly);
    const qint64 pageSize = head.read(0x15).at(0x14) == MDB_VER_JET3 ? jet3PageSize : jet4PageSize;
    head.close();
    const unsigned long pages = static_cast<unsigned long>(size / pageSize);
    const int limit = timeLimit(size);
    // After fork the child holds the parent's memory, so its data limit starts from what the
    // parent holds now.
    const rlim_t memory = dataInUse() + memoryBase + rlim_t(size) * memoryPerFileByte;

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return QStringLiteral("Não foi possível verificar o arquivo %1: %2")
            .arg(shown(fileName), QString::fromLocal8Bit(std::strerror(errno)));
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return QStringLiteral("Não foi possível verificar o arquivo %1: %2")
            .arg(shown(fileName), QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (child == 0) {
        ::close(channel[0]);
        // The library's own lines go nowhere.
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        rlimit data{memory, memory};
        ::setrlimit(RLIMIT_DATA, &data);
        // The hard CPU limit is one second above the soft one, so SIGXCPU comes first; the alarm
        // covers time spent without using CPU.
        rlimit cpu{rlim_t(limit), rlim_t(limit) + 1};
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::alarm(unsigned(limit));
        trialRead(encoded.constData(), pages, channel[1]);
    }
    ::close(channel[1]);

    // The parent's write end is closed, so read returns 0 once the child has exited.
    QByteArray answer;
    timespec started{};
    ::clock_gettime(CLOCK_MONOTONIC, &started);
    bool timedOut = false;
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // The time left is recomputed from the monotonic clock each round, so EINTR retries do not
        // stretch the limit + 5 second deadline.
        const qint64 elapsedMs = (now.tv_sec - started.tv_sec) * 1000 + (now.tv_nsec - started.tv_nsec) / 1000000;
        const qint64 leftMs = (qint64(limit) + 5) * 1000 - elapsedMs;
        if (leftMs <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{channel[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(leftMs));
        if (ready < 0 && errno == EINTR)
            continue;
        // Only a poll timeout counts as timed out; any other poll error just stops reading.
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char chunk[512];
        const ssize_t n = ::read(channel[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(chunk, qsizetype(n));
    }
    ::close(channel[0]);
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Success needs both the "ok" line and a normal exit with status 0.
    if (answer.trimmed() == "ok" && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    if (timedOut || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGALRM || WTERMSIG(status) == SIGXCPU)))
        return QStringLiteral("O arquivo %1 está danificado: a leitura não terminou em %2 segundos e foi "
                              "interrompida.")
            .arg(shown(fileName))
            .arg(limit);
    // No line at all means the child died without writing, for instance from another signal.
    if (answer.trimmed().isEmpty())
        return QStringLiteral("O arquivo %1 está danificado: a leitura foi interrompida por um erro da biblioteca "
                              "do Access.")
            .arg(shown(fileName));
    return describe(fileName, answer);
}

} // namespace armavelo
