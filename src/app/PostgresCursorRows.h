#pragma once

#include "RowStream.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace armavelo {

class SqlDialect;

// A read through a server-side cursor, fetched a batch at a time: the client holds one batch, not
// the whole result, and the connection is free between batches for the writes a pass makes while
// it reads (which the driver's single-row mode forbids). The cursor sees the rows as they were when
// it opened, not what the same connection writes meanwhile. Held past a commit, so it also serves
// outside a transaction; closed when finished or destroyed. Reading throws DatabaseError with
// `dialect`'s text; finishing never throws.
class PostgresCursorRows : public RowSource
{
public:
    PostgresCursorRows(const QSqlDatabase &db, const SqlDialect &dialect, const QString &sql);
    ~PostgresCursorRows() override;
    PostgresCursorRows(const PostgresCursorRows &) = delete;
    PostgresCursorRows &operator=(const PostgresCursorRows &) = delete;

    bool next() override;
    int columns() const override { return m_columns; }
    QVariant value(int column) const override { return m_batch.value(column); }
    void finish() override;

    // Rows per fetch: a round trip each, against the memory of one batch.
    static constexpr int batchRows = 5000;

private:
    void fetch();
    void run(QSqlQuery &query, const QString &sql);

    QSqlDatabase m_db;
    const SqlDialect &m_dialect;
    QString m_name;
    QSqlQuery m_batch;
    int m_columns = 0;
    int m_batchSize = 0;
    bool m_open = false;
};

} // namespace armavelo
