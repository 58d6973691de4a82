/*
 * Builds a staging copy of an old database in a temporary folder and gives tests small helpers to
 * query it. The constructor opens staging.db, marks its storage current through the dialect and
 * copies the source into it; m_valid is set only when all three steps got through.
 */
#include "StagedDatabase.h"

#include "exchange/StagingCopy.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace armavelo::test {

QStringList rowsOf(Database &db, const QString &sql, int columns)
{
    QStringList found;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns; ++i)
            values << q.value(i).toString();
        // E.g. a row (1, 'admin') with columns 2 becomes "1|admin"; a NULL becomes an empty field.
        found << values.join(QLatin1Char('|'));
    }
    return found;
}

StagedDatabase::StagedDatabase(const TableSource &source)
{
    QString error;
    if (!m_dir.isValid() || !m_db.open(path(), &error, true))
        return;
    QSqlDatabase connection = m_db.connection();
    if (!m_db.dialect().markStorageCurrent(connection, &error))
        return;
    StagingCopy::copy(source, m_db);
    m_valid = true;
}

qint64 StagedDatabase::count(const QString &table)
{
    // The table name is spliced into the SQL as given.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

bool StagedDatabase::hasTable(const QString &table)
{
    return m_db.connection().tables().contains(table, Qt::CaseInsensitive);
}

bool StagedDatabase::hasColumn(const QString &table, const QString &column)
{
    return m_db.connection().record(table).indexOf(column) >= 0;
}

} // namespace armavelo::test
