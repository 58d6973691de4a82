/*
 * Wraps one named Qt SQL connection for each Database object, with a dialect (SQLite unless one is
 * given) that supplies the driver, SQL variants, value conversion and error texts. Opening a file
 * registers guards for its files in a process-wide table keyed by connection name, and close
 * removes them. Statements go through query(), exec() and prepare(), which throw DatabaseError
 * with the dialect's transient flag. begin, commit and rollback keep m_depth: level 1 is a real
 * transaction and deeper levels are savepoints named nivelN. Row locks, numbering locks and
 * retries depend on m_depth.
 */
#include "Database.h"

#include "AuditContext.h"

#include "ProtectedFiles.h"
#include "SqliteDialect.h"

#include <algorithm>
#include <map>

#include <QAtomicInt>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

namespace armavelo {

namespace {
// Qt keeps connections in a registry keyed by name, so each Database takes the next number for a
// name of its own. The counter is atomic so objects built on different threads never share a name.
QAtomicInt g_connectionCounter;

// While a file is open, no file the program writes may take its place or its journal's: the
// guards of the open connections, by connection name.
class OpenFiles
{
public:
    // Assigning to the map replaces any guard still held under the same connection name.
    void add(const QString &connection, const QString &file)
    {
        QMutexLocker lock(&m_mutex);
        m_guards[connection] =
            ProtectedFiles::Guard(ProtectedFiles::databaseFiles(file), QStringLiteral("o banco de dados aberto ou um "
                                                                                      "arquivo dele"));
    }
    void remove(const QString &connection)
    {
        QMutexLocker lock(&m_mutex);
        m_guards.erase(connection);
    }

private:
    QMutex m_mutex;
    std::map<QString, ProtectedFiles::Guard> m_guards;
};

// A function-local static, built on first use and shared by every Database in the process.
OpenFiles &openFiles()
{
    static OpenFiles files;
    return files;
}

// A stream over a query of the Qt driver, for engines without a statement of their own to step.
class QueryRows : public RowSource
{
public:
    // Used by stream() when the dialect returns no row source of its own. The query has already
    // been executed by exec().
    explicit QueryRows(QSqlQuery query) : m_query(std::move(query)) {}
    bool next() override { return m_query.next(); }
    int columns() const override { return m_query.record().count(); }
    QVariant value(int column) const override { return m_query.value(column); }
    void finish() override { m_query.finish(); }

private:
    QSqlQuery m_query;
};
} // namespace

// A null dialect means SQLite, so m_dialect is never null.
Database::Database(std::shared_ptr<const SqlDialect> dialect)
    : m_dialect(dialect ? std::move(dialect) : std::make_shared<SqliteDialect>()),
      m_connectionName(QStringLiteral("armavelo-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    // Closing first also drops this connection's file guards before the audit context is
    // forgotten.
    close();
    AuditContext::forget(*this);
}

bool Database::open(const QString &file, QString *error, bool create)
{
    // Frees the connection name so that addDatabase can register it again.
    close();
    if (!create && !QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("O arquivo %1 não existe.").arg(file);
        return false;
    }
    // Any file name (a copy, a scratch file): the engine given at construction, or SQLite after a
    // server.
    if (m_dialect->isServer())
        m_dialect = std::make_shared<SqliteDialect>();
    // openConnection reads m_file for setDatabaseName, so it has to be set first; it is cleared
    // again on failure.
    m_file = file;
    const bool ok = openConnection(DatabaseLocation::folder(QFileInfo(file).path()), error);
    if (!ok)
        m_file.clear();
    return ok;
}

bool Database::open(const DatabaseLocation &location, QString *error, bool create)
{
    close();
    if (!location.isValid()) {
        if (error)
            *error = QStringLiteral("Local do banco de dados não informado.");
        return false;
    }
    // The dialect always comes from the location here, replacing the one given at construction.
    m_dialect = location.dialect();
    if (!location.isServer()) {
        if (!create && !QFileInfo::exists(location.file())) {
            if (error)
                *error = QStringLiteral("O arquivo %1 não existe.").arg(location.file());
            return false;
        }
        m_file = location.file();
    }
    const bool ok = openConnection(location, error);
    if (!ok)
        m_file.clear();
    return ok;
}

bool Database::openConnection(const DatabaseLocation &location, QString *error)
{
    {
        // This handle lives in an inner scope so that it is destroyed before removeDatabase. Qt
        // warns when a connection is removed while a handle to it still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
        if (location.isServer())
            location.applyTo(db);
        else
            db.setDatabaseName(m_file);
        // Every failure path (open, configure or upgrade) falls through to close and
        // removeDatabase. Success returns with the connection still registered.
        if (!db.open()) {
            if (error)
                *error = m_dialect->errorText(db.lastError());
        } else if (m_dialect->configureConnection(db, error) && m_dialect->upgradeStorage(db, error)) {
            m_location = location;
            if (!m_file.isEmpty())
                openFiles().add(m_connectionName, m_file);
            return true;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    return false;
}

void Database::close()
{
    // A Database that was never opened has nothing to close. This makes close() harmless when
    // called from the destructor and from open().
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // Passing false fetches the handle without trying to open the connection.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_file.clear();
    openFiles().remove(m_connectionName);
    m_location = DatabaseLocation();
    // Any open transaction ends with the connection, so the nesting depth starts again at zero.
    m_depth = 0;
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::query() const
{
    // Throws rather than returning a query on a closed connection.
    if (!isOpen())
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    return QSqlQuery(connection());
}

void Database::execPrepared(QSqlQuery &q, const QVariantMap &params) const
{
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), m_dialect->toStorage(it.value()));
    if (!q.exec())
        throw DatabaseError(m_dialect->errorText(q.lastError()), m_dialect->isTransient(q.lastError()));
}

QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery q = query();
    // A prepared statement's rows are read only once, so there is no need to buffer them for
    // scrolling.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DatabaseError(m_dialect->errorText(q.lastError()), m_dialect->isTransient(q.lastError()));
    return q;
}

QSqlQuery Database::exec(const QString &sql, const QVariantMap &params) const
{
    QSqlQuery q = query();
    // Whether results are forward only depends on the dialect's streamsWhileWriting.
    q.setForwardOnly(m_dialect->streamsWhileWriting());
    // Without values the statement runs as it stands: a server prepares only queries, not BEGIN,
    // SAVEPOINT, LOCK or SET.
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throw DatabaseError(m_dialect->errorText(q.lastError()), m_dialect->isTransient(q.lastError()));
        return q;
    }
    if (!q.prepare(sql))
        throw DatabaseError(m_dialect->errorText(q.lastError()), m_dialect->isTransient(q.lastError()));
    execPrepared(q, params);
    return q;
}

RowStream Database::stream(const QString &sql, const QVariantMap &params) const
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    // The converted copy is only for openRows. The fallback passes the raw params to exec, which
    // converts them itself in execPrepared.
    QVariantMap stored;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        stored.insert(it.key(), m_dialect->toStorage(it.value()));
    // A null source means the dialect cannot stream this statement, so the whole result goes
    // through exec() and QueryRows.
    if (std::unique_ptr<RowSource> rows = m_dialect->openRows(connection(), sql, stored))
        return RowStream(std::move(rows));
    return RowStream(std::make_unique<QueryRows>(exec(sql, params)));
}

QVariant Database::insertReturningKey(const QString &sql, const QVariantMap &params, const QString &keyColumn) const
{
    // Appends the dialect's clause that returns the key. The result is null when no row comes
    // back.
    QSqlQuery q = exec(sql + m_dialect->returningKey(keyColumn), params);
    return q.next() ? q.value(0) : QVariant();
}

void Database::lockForNumbering(const QString &table) const
{
    // Does nothing outside a transaction, or when the dialect has no statement for numbering
    // locks.
    if (const QString sql = m_dialect->lockForNumbering(table); !sql.isEmpty() && m_depth > 0)
        exec(sql);
}

void Database::lockRows(const QString &table, const QString &keyColumn, QList<int> keys) const
{
    if (keys.isEmpty() || m_depth == 0)
        return;
    // Sorting and removing duplicates makes every caller lock rows in the same ascending order.
    // Example: keys {5, 2, 5} become "IN (2, 5)". The keys are ints, so they go into the SQL as
    // plain numbers.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QStringList values;
    for (const int key : std::as_const(keys))
        values << QString::number(key);
    const QString column = m_dialect->identifier(keyColumn);
    const QString sql = m_dialect->lockRows(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3) ORDER BY %1")
                                                .arg(column, table, values.join(QStringLiteral(", "))));
    // An empty string means the dialect has no row lock, for example when the write lock already
    // holds the whole database.
    if (!sql.isEmpty())
        exec(sql);
}

int Database::retryPauseMs(int attempt)
{
    // The base doubles with each attempt and stops growing after attempt 6. The pause is the base
    // plus a random value in [0, base). Example: attempt 1 gives a base of 40 and a pause of 40–79
    // ms; attempt 6 or later gives a base of 1280 and a pause of 1280–2559 ms.
    const int base = 20 << qMin(attempt, 6);
    return base + QRandomGenerator::global()->bounded(base);
}

void Database::waitBeforeRetry(int attempt)
{
    QThread::msleep(static_cast<unsigned long>(retryPauseMs(attempt)));
}

QVariant Database::scalar(const QString &sql, const QVariantMap &params) const
{
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

int Database::begin()
{
    const int level = m_depth + 1;
    // Level 1 uses the dialect's statement for a write transaction; deeper levels open a savepoint
    // named after their level, such as nivel2.
    exec(level == 1 ? m_dialect->beginWriteTransaction() : QStringLiteral("SAVEPOINT nivel%1").arg(level));
    // The depth rises only after the statement succeeds, so a failed begin leaves it unchanged.
    m_depth = level;
    return level;
}

void Database::commit(int level)
{
    // Only the innermost open level may be committed.
    if (level != m_depth)
        throw DatabaseError(QStringLiteral("Transação encerrada fora de ordem."));
    exec(level == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT nivel%1").arg(level));
    // The depth is lowered only after COMMIT or RELEASE succeeds. A failed commit therefore leaves
    // the level open, and the caller's rollback(level) still matches it.
    m_depth = level - 1;
}

void Database::rollback(int level)
{
    // A level that does not match the depth, or a closed connection, is ignored without an error.
    if (level != m_depth || !isOpen())
        return;
    // The depth is lowered before the statements run, so it stays consistent even when the
    // rollback itself fails and its error is swallowed below.
    m_depth = level - 1;
    try {
        if (level == 1) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO undoes the savepoint's work but leaves the savepoint open, so it is then
            // released.
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT nivel%1").arg(level));
            exec(QStringLiteral("RELEASE SAVEPOINT nivel%1").arg(level));
        }
    } catch (const DatabaseError &) {
        // The engine may already have rolled back (a failed COMMIT, a lost connection).
    }
}

void Database::createSchema()
{
    // The preamble runs first, then each table's statements in schema order. These errors carry no
    // transient flag, so retrying() will not repeat them.
    for (const QString &statement : m_dialect->schemaPreamble()) {
        QSqlQuery q = query();
        if (!q.exec(statement))
            throw DatabaseError(m_dialect->errorText(q.lastError()));
    }
    for (const auto &table : SchemaDefinition::tables()) {
        for (const auto &statement : m_dialect->createTableStatements(table)) {
            QSqlQuery q = query();
            if (!q.exec(statement))
                throw DatabaseError(m_dialect->errorText(q.lastError()));
        }
    }
    QSqlDatabase db = connection();
    QString error;
    // Records the layout as current only after every table was created.
    if (!m_dialect->markStorageCurrent(db, &error))
        throw DatabaseError(error);
}

} // namespace armavelo
