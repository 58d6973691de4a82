#pragma once

#include "SchemaDefinition.h"

#include <QString>
#include <QStringList>

namespace armavelo {

class SqlDialect;

// The parts of the layout's DDL that read the same on every engine, composed with a dialect's way
// of writing names.
class TableStatements
{
public:
    // CREATE TABLE with the column definitions `columns`, then the primary key (unless a column
    // declares it), the foreign keys with their cascades, and CREATE INDEX for each index.
    static QStringList compose(const SqlDialect &dialect, const TableDef &table, const QStringList &columns,
                               bool keyInColumns);
    // " CHECK (name IN ('A', 'B'))" for a code column limited to its values; empty otherwise.
    static QString allowedValuesCheck(const ColumnDef &column, const QString &writtenName);
    // `text` as an SQL string literal.
    static QString quoteLiteral(const QString &text);
};

} // namespace armavelo
