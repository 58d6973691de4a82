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
                *error = db.lastError().text();
        } else if (m_dialect->configureConnection(db, error)) {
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

void Database::begin()
{
    if (!connection().transaction())
        throw DatabaseError(m_dialect->errorText(connection().lastError()));
}

void Database::commit()
{
    if (!connection().commit())
        throw DatabaseError(m_dialect->errorText(connection().lastError()));
}

void Database::rollback()
{
    connection().rollback();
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
}

} // namespace armavelo
