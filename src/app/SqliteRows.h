#pragma once

#include "RowStream.h"

#include <QSqlDatabase>
#include <QVariantMap>

#include <memory>

namespace armavelo {

class SqlDialect;

// A read stepped through SQLite's own statement on the connection of `db`: `values` (already in their
// stored form) bound by name, each column read as its stored type when asked. The values are those
// of QSQLITE: integers as qint64, reals as double, text as QString, NULL as a null QString.
// Throws DatabaseError with `dialect`'s text.
std::unique_ptr<RowSource> openSqliteRows(const QSqlDatabase &db, const SqlDialect &dialect, const QString &sql,
                                          const QVariantMap &values);

} // namespace armavelo
