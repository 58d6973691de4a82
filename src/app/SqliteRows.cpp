/*
 * Runs a read on SQLite's own statement handle, taken from the Qt connection, instead of through
 * QSqlQuery. openSqliteRows finds the raw sqlite3 pointer, builds a SqliteRows and prepares it;
 * the caller then calls next() until it returns false and reads columns in between. Each column is
 * read in the storage type SQLite reports for the current row. Every engine error finalizes the
 * statement and is rethrown as a DatabaseError, worded and judged transient or not by the dialect.
 */
#include "SqliteRows.h"

#include "DatabaseError.h"
#include "SqlDialect.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace armavelo {

namespace {

class SqliteRows : public RowSource
{
public:
    // The connection belongs to the QSqlDatabase and is only borrowed; this object owns only
    // m_statement.
    SqliteRows(sqlite3 *connection, const SqlDialect &dialect) : m_connection(connection), m_dialect(dialect) {}
    ~SqliteRows() override { finish(); }

    void prepare(const QString &sql, const QVariantMap &values)
    {
        const QByteArray text = sql.toUtf8();
        // If prepare throws, the unique_ptr in openSqliteRows destroys this object, and the
        // destructor finalizes whatever statement was made.
        check(sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr));
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            // Map keys carry no colon, so the key "id" is looked up as ":id" in the SQL.
            const QByteArray name = (QLatin1Char(':') + it.key()).toUtf8();
            const int index = sqlite3_bind_parameter_index(m_statement, name.constData());
            if (index == 0)
                throw DatabaseError(QStringLiteral("Parâmetro %1 ausente do comando.").arg(it.key()));
            check(bind(index, it.value()));
        }
        // Fixed once here, so columns() can be asked before the first row.
        m_columns = sqlite3_column_count(m_statement);
    }

    bool next() override
    {
        if (!m_statement)
            return false;
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE) {
            finish();
            return false;
        }
        // Read before finish() so the report comes from the failed step and not from finalizing.
        const int code = sqlite3_extended_errcode(m_connection);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_connection));
        finish();
        fail(code, message);
    }
    int columns() const override { return m_columns; }
    QVariant value(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_NULL:
            // A null QString-typed QVariant, as QSQLITE gives for NULL, rather than an invalid
            // QVariant.
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column));
        default:
            return toString(column);
        }
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 toLongLong(int column) const override
    {
        // As QVariant::toLongLong reads the value: a real rounded, text as a number.
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_FLOAT:
            // 2.5 gives 3, where sqlite3_column_int64 would truncate to 2.
            return qRound64(sqlite3_column_double(m_statement, column));
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return value(column).toLongLong();
        default:
            // Covers INTEGER and NULL; SQLite gives 0 for NULL.
            return sqlite3_column_int64(m_statement, column);
        }
    }
    double toDouble(int column) const override
    {
        const int type = sqlite3_column_type(m_statement, column);
        if (type == SQLITE_TEXT || type == SQLITE_BLOB)
            return value(column).toDouble();
        // INTEGER converts directly, and NULL gives 0.0.
        return sqlite3_column_double(m_statement, column);
    }
    QString toString(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return value(column).toString();
        default: {
            // Covers TEXT and BLOB; the byte count is asked after the text so it counts the
            // converted UTF-8.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
        }
        }
    }
    void finish() override
    {
        if (m_statement)
            sqlite3_finalize(m_statement);
        // Cleared so a later next() returns false and the destructor does not finalize a second
        // time.
        m_statement = nullptr;
    }

private:
    int bind(int index, const QVariant &value)
    {
        if (value.isNull())
            return sqlite3_bind_null(m_statement, index);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            // Bool binds as 1 or 0.
            return sqlite3_bind_int64(m_statement, index, value.toLongLong());
        case QMetaType::Double:
            return sqlite3_bind_double(m_statement, index, value.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local QByteArray is gone
            // once bind returns.
            return sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            return sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    void check(int result)
    {
        if (result == SQLITE_OK)
            return;
        const int code = sqlite3_extended_errcode(m_connection);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_connection));
        finish();
        fail(code, message);
    }
    [[noreturn]] void fail(int code, const QString &message) const
    {
        // The same error QSQLITE would report, so the dialect's text and retry rule apply.
        const QSqlError error(QStringLiteral("Unable to fetch row"), message, QSqlError::StatementError,
                              QString::number(code));
        throw DatabaseError(m_dialect.errorText(error), m_dialect.isTransient(error));
    }

    sqlite3 *m_connection;
    const SqlDialect &m_dialect;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
};

} // namespace

std::unique_ptr<RowSource> openSqliteRows(const QSqlDatabase &db, const SqlDialect &dialect, const QString &sql,
                                          const QVariantMap &values)
{
    const QVariant handle = db.driver()->handle();
    // Anything but a SQLite driver, or a variant without a handle, gives nullptr rather than an
    // exception.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the sqlite3 pointer itself, so its data is read as a pointer to that
    // pointer.
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    // A closed connection leaves a null handle.
    if (!connection)
        return nullptr;
    auto rows = std::make_unique<SqliteRows>(connection, dialect);
    rows->prepare(sql, values);
    return rows;
}

} // namespace armavelo
