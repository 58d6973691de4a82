/*
 * Queues rows as parameter maps and turns them into multi-row INSERT statements, each row's
 * placeholders suffixed with that row's index in the batch.
 */
#include "BatchInsert.h"

#include "Database.h"

#include <algorithm>

namespace armavelo {

BatchInsert::BatchInsert(const Database &db, QString head, QString row)
    : m_db(db), m_head(std::move(head)), m_row(std::move(row)),
      m_perStatement(std::max(1, db.dialect().rowsPerInsert()))
{
}

QString BatchInsert::statement(qsizetype rows) const
{
    QString sql = m_head;
    for (qsizetype i = 0; i < rows; ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        // arg replaces every %1 with the row index: with row ":A%1, :B%1" and two rows the values
        // become (:A0, :B0), (:A1, :B1).
        sql += QStringLiteral("(") + m_row.arg(i) + QStringLiteral(")");
    }
    return sql;
}

void BatchInsert::add(const QVariantMap &values)
{
    m_rows.append(values);
    if (m_rows.size() >= m_perStatement)
        flush();
}

void BatchInsert::flush()
{
    if (m_rows.isEmpty())
        return;
    QVariantMap params;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QString suffix = QString::number(i);
        const QVariantMap &row = m_rows.at(i);
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            params.insert(it.key() + suffix, it.value());
    }
    // A full batch's statement is prepared once; the last, shorter one on its own.
    if (m_rows.size() == m_perStatement) {
        if (!m_full)
            m_full.emplace(m_db.prepare(statement(m_perStatement)));
        m_db.execPrepared(*m_full, params);
    } else {
        m_db.exec(statement(m_rows.size()), params);
    }
    // Counted and cleared only once the statement returns, so a thrown failure leaves the rows
    // queued.
    m_sent += m_rows.size();
    m_rows.clear();
}

} // namespace armavelo
