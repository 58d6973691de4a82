#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace armavelo {

class Database;

// Rows sent to one table as many to a statement as the dialect says (SqlDialect::rowsPerInsert):
// a server pays a round trip for each statement, SQLite more for parsing and binding a long one
// than for running a short prepared one again. Runs inside the caller's transaction; failures
// throw DatabaseError.
class BatchInsert
{
public:
    // `head`: "INSERT INTO Table (A, B) VALUES "; `row`: one row's values, each placeholder with %1
    // after its name (":A%1, :B%1"), other expressions as they stand.
    BatchInsert(const Database &db, QString head, QString row);

    // Queues a row, values by their placeholders' names without the %1; sends a full batch.
    void add(const QVariantMap &values);
    // Sends the queued rows.
    void flush();
    // Rows sent so far.
    qint64 sent() const { return m_sent; }

private:
    QString statement(qsizetype rows) const;

    const Database &m_db;
    QString m_head;
    QString m_row;
    qsizetype m_perStatement;
    QList<QVariantMap> m_rows;
    std::optional<QSqlQuery> m_full;
    qint64 m_sent = 0;
};

} // namespace armavelo
