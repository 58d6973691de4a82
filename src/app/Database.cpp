#include "Database.h"

#include "SqliteDialect.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace armavelo {

namespace {
QAtomicInt g_connectionCounter;
}

Database::Database(std::shared_ptr<const SqlDialect> dialect)
    : m_dialect(dialect ? std::move(dialect) : std::make_shared<SqliteDialect>()),
      m_connectionName(QStringLiteral("armavelo-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    close();
}

bool Database::open(const QString &file, QString *error, bool create)
{
    close();
    if (!create && !QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("O arquivo %1 não existe.").arg(file);
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
        db.setDatabaseName(file);
        if (!db.open()) {
            if (error)
                *error = m_dialect->errorText(db.lastError());
        } else if (m_dialect->configureConnection(db, error) && m_dialect->upgradeStorage(db, error)) {
            m_file = file;
            return true;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    return false;
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_file.clear();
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
    if (!isOpen())
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    return QSqlQuery(connection());
}

void Database::execPrepared(QSqlQuery &q, const QVariantMap &params) const
{
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), m_dialect->toStorage(it.value()));
    if (!q.exec())
        throw DatabaseError(m_dialect->errorText(q.lastError()));
}

QSqlQuery Database::exec(const QString &sql, const QVariantMap &params) const
{
    QSqlQuery q = query();
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DatabaseError(m_dialect->errorText(q.lastError()));
    execPrepared(q, params);
    return q;
}

QVariant Database::scalar(const QString &sql, const QVariantMap &params) const
{
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

int Database::begin()
{
    const int level = m_depth + 1;
    exec(level == 1 ? m_dialect->beginWriteTransaction() : QStringLiteral("SAVEPOINT nivel%1").arg(level));
    m_depth = level;
    return level;
}

void Database::commit(int level)
{
    if (level != m_depth)
        throw DatabaseError(QStringLiteral("Transação encerrada fora de ordem."));
    exec(level == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT nivel%1").arg(level));
    m_depth = level - 1;
}

void Database::rollback(int level)
{
    if (level != m_depth || !isOpen())
        return;
    m_depth = level - 1;
    try {
        if (level == 1) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT nivel%1").arg(level));
            exec(QStringLiteral("RELEASE SAVEPOINT nivel%1").arg(level));
        }
    } catch (const DatabaseError &) {
        // The engine may already have rolled back (a failed COMMIT, a lost connection).
    }
}

void Database::createSchema()
{
    for (const auto &table : SchemaDefinition::tables()) {
        for (const auto &statement : m_dialect->createTableStatements(table)) {
            QSqlQuery q = query();
            if (!q.exec(statement))
                throw DatabaseError(m_dialect->errorText(q.lastError()));
        }
    }
    QSqlDatabase db = connection();
    QString error;
    if (!m_dialect->markStorageCurrent(db, &error))
        throw DatabaseError(error);
}

} // namespace armavelo
