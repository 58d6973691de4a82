#include "PostgresCursorRows.h"

#include "DatabaseError.h"
#include "SqlDialect.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlRecord>

namespace armavelo {

namespace {

QAtomicInteger<quint64> g_cursorCounter;

} // namespace

PostgresCursorRows::PostgresCursorRows(const QSqlDatabase &db, const SqlDialect &dialect, const QString &sql)
    : m_db(db), m_dialect(dialect),
      m_name(QStringLiteral("armavelo_rows_%1").arg(g_cursorCounter.fetchAndAddRelaxed(1))), m_batch(db)
{
    QSqlQuery declare(m_db);
    run(declare, QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR\n%2").arg(m_name, sql));
    m_open = true;
    fetch();
    m_columns = m_batch.record().count();
}

PostgresCursorRows::~PostgresCursorRows()
{
    finish();
}

void PostgresCursorRows::run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw DatabaseError(m_dialect.errorText(query.lastError()), m_dialect.isTransient(query.lastError()));
}

void PostgresCursorRows::fetch()
{
    run(m_batch, QStringLiteral("FETCH FORWARD %1 FROM %2").arg(batchRows).arg(m_name));
    m_batchSize = m_batch.size();
}

bool PostgresCursorRows::next()
{
    if (m_batch.next())
        return true;
    // A short batch was the last one.
    if (!m_open || m_batchSize < batchRows) {
        finish();
        return false;
    }
    fetch();
    if (m_batch.next())
        return true;
    finish();
    return false;
}

void PostgresCursorRows::finish()
{
    if (!m_open)
        return;
    m_open = false;
    m_batch.finish();
    // Refused only where the transaction failed or rolled back, which took the cursor with it: a
    // read stopped on its way out of a failure must not hide that failure with its own.
    QSqlQuery close(m_db);
    close.exec(QStringLiteral("CLOSE %1").arg(m_name));
}

} // namespace armavelo
