/*
 * Reads the tables of an Access file through libmdb. open checks the file, opens it and reads its
 * catalogue into a Handle that the AccessFile owns. table reports a table's columns, types, text
 * widths and primary key. readRows binds one buffer per column, fetches the rows one by one and
 * hands each row as a QVariantList to a callback until the callback returns false. Library calls
 * run inside LibraryOutputMuted, and the number of rows read is checked against the count the
 * table declares.
 */
#include "AccessFile.h"

#include "AccessFileCheck.h"

#include "app/DatabaseError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <mdbtools.h>

namespace armavelo {

namespace {

// Memo values longer than this are cut by libmdb; the old program's memo fields are far shorter.
constexpr size_t bindSize = 256 * 1024;

SourceType sourceType(int mdbType)
{
    // Any other libmdb type becomes Other; Binary covers both raw binary and OLE columns.
    switch (mdbType) {
    case MDB_BOOL:
        return SourceType::Boolean;
    case MDB_BYTE:
        return SourceType::Byte;
    case MDB_INT:
        return SourceType::Integer;
    case MDB_LONGINT:
        return SourceType::Long;
    case MDB_MONEY:
        return SourceType::Currency;
    case MDB_FLOAT:
        return SourceType::Single;
    case MDB_DOUBLE:
        return SourceType::Double;
    case MDB_DATETIME:
        return SourceType::DateTime;
    case MDB_TEXT:
        return SourceType::Text;
    case MDB_MEMO:
        return SourceType::Memo;
    case MDB_BINARY:
    case MDB_OLE:
        return SourceType::Binary;
    default:
        return SourceType::Other;
    }
}

// Jet keeps date and time as days since 1899-12-30; the fraction's magnitude is the time of day,
// also for dates before that day.
QDateTime fromJetDate(double value)
{
    // For example, -1.25 gives days -1 and a fraction of 0.25, which is 21600000 ms: 1899-12-29 at
    // 06:00.
    const double days = std::trunc(value);
    qint64 msecs = std::llround(std::fabs(value - days) * 86400000.0);
    qint64 day = qint64(days);
    // Rounding can reach a whole day; for example, 0.9999999999 rounds to 86400000 ms. That
    // becomes midnight of the next day, or of the previous day for negative values.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        day += value < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(day);
    // The time is tagged as UTC, so no local time zone shifts it.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::UTC);
}

qint64 readInt64(const unsigned char *bytes)
{
    // The eight bytes are little-endian: bytes[7] ends up in the top eight bits.
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return qint64(v);
}

struct TableDefDeleter
{
    void operator()(MdbTableDef *table) const
    {
        if (table)
            mdb_free_tabledef(table);
    }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableDefDeleter>;

// libmdb writes its own English lines (and blank ones) to standard error; while one lives they go
// nowhere, and the user reads the program's Portuguese message instead.
class LibraryOutputMuted
{
public:
    LibraryOutputMuted()
    {
        // Flushing first lets text that is already buffered reach the real stream before stderr is
        // redirected.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // When stderr cannot be duplicated, nothing is redirected, and the destructor has nothing
        // to restore.
        if (m_saved >= 0 && devNull >= 0)
            ::dup2(devNull, STDERR_FILENO);
        if (devNull >= 0)
            ::close(devNull);
    }
    ~LibraryOutputMuted()
    {
        // Flushing again sends anything written while muted to /dev/null rather than to the
        // restored stream.
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    LibraryOutputMuted(const LibraryOutputMuted &) = delete;
    LibraryOutputMuted &operator=(const LibraryOutputMuted &) = delete;

private:
    int m_saved = -1;
};

QString shownName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

} // namespace

struct AccessFile::Handle
{
    MdbHandle *mdb = nullptr;
    ~Handle()
    {
        if (mdb) {
            // Closing runs muted, like the other library calls.
            LibraryOutputMuted muted;
            mdb_close(mdb);
        }
    }

    QList<MdbCatalogEntry *> userTables() const
    {
        QList<MdbCatalogEntry *> entries;
        // The catalogue holds every object. Only non-system tables are kept, so names and lookups
        // never see system tables.
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
                entries << entry;
        }
        return entries;
    }

    MdbCatalogEntry *find(const QString &name) const
    {
        for (MdbCatalogEntry *entry : userTables()) {
            // Names are compared without regard to case, so "produtos" finds "Produtos"; the first
            // match wins.
            if (QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        }
        return nullptr;
    }

    TablePtr read(const QString &name) const
    {
        MdbCatalogEntry *entry = find(name);
        if (!entry)
            throw DatabaseError(QStringLiteral("A tabela %1 não existe no arquivo.").arg(name));
        // The indices are read as well, so table() can find the primary key.
        LibraryOutputMuted muted;
        TablePtr table(mdb_read_table(entry));
        if (!table || !mdb_read_columns(table.get()))
            throw DatabaseError(QStringLiteral("Não foi possível ler a tabela %1 do arquivo.").arg(name));
        mdb_read_indices(table.get());
        return table;
    }
};

AccessFile::AccessFile() = default;
AccessFile::~AccessFile() = default;

bool AccessFile::open(const QString &fileName, QString *error)
{
    // Opening again closes any file that is already open, even when the new open then fails.
    close();
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // libmdb trusts the file it reads; a damaged one is refused before it gets there.
    if (const QString problem = AccessFileCheck::check(fileName); !problem.isEmpty())
        return fail(problem);
    // The handle is stored only after the catalogue is read. On an earlier failure it is destroyed
    // on return, and its destructor closes whatever libmdb opened.
    auto handle = std::make_unique<Handle>();
    LibraryOutputMuted muted;
    handle->mdb = mdb_open(QFile::encodeName(fileName).constData(), MDB_NOFLAGS);
    if (!handle->mdb)
        return fail(QStringLiteral("O arquivo %1 não é um banco de dados do Access.").arg(shownName(fileName)));
    mdb_set_bind_size(handle->mdb, bindSize);
    mdb_set_boolean_fmt_numbers(handle->mdb);
    if (!mdb_read_catalog(handle->mdb, MDB_TABLE))
        return fail(QStringLiteral("Não foi possível ler o catálogo do arquivo %1.").arg(shownName(fileName)));
    m_handle = std::move(handle);
    m_fileName = fileName;
    return true;
}

void AccessFile::close()
{
    m_handle.reset();
    m_fileName.clear();
}

bool AccessFile::isOpen() const
{
    return m_handle != nullptr;
}

QStringList AccessFile::tableNames() const
{
    QStringList names;
    if (!m_handle)
        return names;
    for (MdbCatalogEntry *entry : m_handle->userTables())
        names << QString::fromUtf8(entry->object_name);
    return names;
}

std::optional<SourceTable> AccessFile::table(const QString &name) const
{
    // An unknown name or a closed file gives nullopt here, whereas readRows throws.
    if (!m_handle || !m_handle->find(name))
        return std::nullopt;
    TablePtr def = m_handle->read(name);
    SourceTable table;
    table.name = QString::fromUtf8(def->name);
    table.rowCount = def->num_rows;
    for (unsigned i = 0; i < def->num_cols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
        // The width stays 0 except for text columns.
        SourceColumn column{QString::fromUtf8(col->name), sourceType(col->col_type), 0, col->is_long_auto != 0};
        if (column.type == SourceType::Text)
            // Jet 4 counts the width of texts in bytes of UCS-2.
            column.width = m_handle->mdb->f->jet_version == MDB_VER_JET3 ? col->col_size : col->col_size / 2;
        table.columns << column;
    }
    for (unsigned i = 0; i < def->num_idxs; ++i) {
        auto *index = static_cast<MdbIndex *>(g_ptr_array_index(def->indices, i));
        if (index->index_type != 1) // the primary key
            continue;
        table.primaryKeyName = QString::fromUtf8(index->name);
        for (unsigned k = 0; k < index->num_keys; ++k) {
            // key_col_num counts from 1; numbers outside the column list are skipped.
            const int column = index->key_col_num[k] - 1;
            if (column >= 0 && column < table.columns.size())
                table.primaryKey << table.columns.at(column).name;
        }
    }
    return table;
}

void AccessFile::readRows(const QString &name, const RowFunction &row) const
{
    if (!m_handle)
        throw DatabaseError(QStringLiteral("Nenhum arquivo do Access está aberto."));
    TablePtr def = m_handle->read(name);
    MdbHandle *mdb = m_handle->mdb;
    const unsigned count = def->num_cols;
    // Each column gets its own buffer of bindSize bytes; libmdb numbers the bound columns from 1.
    QList<QByteArray> buffers(count);
    QList<int> lengths(count, 0);
    for (unsigned i = 0; i < count; ++i) {
        buffers[i] = QByteArray(qsizetype(bindSize), '\0');
        mdb_bind_column(def.get(), int(i + 1), buffers[i].data(), &lengths[i]);
    }
    mdb_rewind_table(def.get());
    // The same list is handed to the callback for every row, and each entry is overwritten for the
    // next row.
    QVariantList values(count);
    const qint64 announced = def->num_rows;
    qint64 read = 0;
    // The end of a table cannot be told from a page the library could not read: the rows read must
    // be the rows the table's definition announces, or the table is damaged.
    auto damaged = [&] {
        return DatabaseError(QStringLiteral("A tabela %1 do arquivo %2 está danificada: ela anuncia %3 registros, "
                                            "mas %4 puderam ser lidos.")
                                 .arg(QString::fromUtf8(def->name), shownName(m_fileName))
                                 .arg(announced)
                                 .arg(read));
    };
    for (;;) {
        bool fetched = false;
        {
            LibraryOutputMuted muted;
            // One fetch beyond the announced count is allowed, only to find out whether more rows
            // exist; with 10 rows announced, an 11th row throws.
            fetched = read <= announced && mdb_fetch_row(def.get());
        }
        if (!fetched)
            break;
        if (++read > announced)
            throw damaged();
        for (unsigned i = 0; i < count; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
            // Fixed-size values are read from the row itself (exact money, milliseconds of times);
            // a stored length of 0 is a missing value.
            const unsigned char *raw = mdb->pg_buf + col->cur_value_start;
            const bool missing = col->cur_value_len == 0;
            QVariant &value = values[i];
            switch (col->col_type) {
            case MDB_BOOL:
                // Booleans come from the bound text, which open() asked to be formatted as
                // numbers. "1" is true and anything else is false, so a boolean is never null.
                value = QVariant(buffers[i].constData()[0] == '1');
                break;
            case MDB_BYTE:
                value = missing ? QVariant() : QVariant(int(mdb_get_byte(mdb->pg_buf, col->cur_value_start)));
                break;
            case MDB_INT:
                // The cast through qint16 keeps the sign, so the raw value 0xFFFF becomes -1.
                value = missing ? QVariant() : QVariant(int(qint16(mdb_get_int16(mdb->pg_buf, col->cur_value_start))));
                break;
            case MDB_LONGINT:
                value = missing ? QVariant() : QVariant(int(qint32(mdb_get_int32(mdb->pg_buf, col->cur_value_start))));
                break;
            case MDB_MONEY:
                // Currency is a 64-bit integer scaled by 10000; for example, 125000 becomes 12.5.
                value = missing ? QVariant() : QVariant(double(readInt64(raw)) / 10000.0);
                break;
            case MDB_FLOAT:
                value = missing ? QVariant() : QVariant(double(mdb_get_single(mdb->pg_buf, col->cur_value_start)));
                break;
            case MDB_DOUBLE:
                value = missing ? QVariant() : QVariant(mdb_get_double(mdb->pg_buf, col->cur_value_start));
                break;
            case MDB_DATETIME:
                value = missing ? QVariant() : QVariant(fromJetDate(mdb_get_double(mdb->pg_buf, col->cur_value_start)));
                break;
            case MDB_OLE:
            case MDB_BINARY: {
                if (missing) {
                    value = QVariant();
                    break;
                }
                size_t size = 0;
                void *data = nullptr;
                if (col->col_type == MDB_OLE) {
                    LibraryOutputMuted muted;
                    // mdb_ole_read_full gathers the whole OLE value. When it returns nothing, the
                    // bytes in the row are used instead.
                    data = mdb_ole_read_full(mdb, col, &size);
                }
                if (data) {
                    value = QByteArray(static_cast<const char *>(data), qsizetype(size));
                    // The library's buffer is freed with g_free once it has been copied.
                    g_free(data);
                } else {
                    value = QByteArray(reinterpret_cast<const char *>(raw), col->cur_value_len);
                }
                break;
            }
            default:
                // Text, memo and any other types come from the bound buffer, cut at the length
                // libmdb reported and decoded as UTF-8.
                value = missing ? QVariant() : QVariant(QString::fromUtf8(buffers[i].constData(), lengths[i]));
                break;
            }
        }
        // A false return from the callback stops reading at once and skips the row-count check.
        if (!row(values))
            return;
    }
    // Fewer rows than announced means a page could not be read; for example, 10 announced with 7
    // read throws.
    if (read != announced)
        throw damaged();
}

} // namespace armavelo
