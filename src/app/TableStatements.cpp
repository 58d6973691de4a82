/*
 * Builds the engine-neutral DDL for one table. The CREATE TABLE body is the given column texts,
 * then a named primary key and the dialect's foreign-key clauses, followed by one CREATE INDEX per
 * index. Key and index column names are written through the dialect.
 */
#include "TableStatements.h"

#include "SqlDialect.h"

namespace armavelo {

QString TableStatements::quoteLiteral(const QString &text)
{
    // Each single quote is doubled: it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString TableStatements::allowedValuesCheck(const ColumnDef &column, const QString &writtenName)
{
    if (column.allowed.isEmpty())
        return QString();
    QStringList values;
    for (const QString &v : column.allowed)
        values << quoteLiteral(v);
    // Values A and B give " CHECK (Tipo IN ('A', 'B'))". writtenName is used exactly as passed,
    // with no further quoting.
    return QStringLiteral(" CHECK (%1 IN (%2))").arg(writtenName, values.join(QStringLiteral(", ")));
}

QStringList TableStatements::compose(const SqlDialect &dialect, const TableDef &t, const QStringList &columns,
                                     bool keyInColumns)
{
    auto names = [&dialect](const QStringList &list) {
        QStringList written;
        for (const auto &n : list)
            written << dialect.identifier(n);
        return written.join(QStringLiteral(", "));
    };
    QStringList parts = columns;
    if (!t.primaryKey.isEmpty() && !keyInColumns)
        parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(t.primaryKeyName, names(t.primaryKey));
    for (const auto &fk : t.foreignKeys)
        parts << dialect.foreignKeyClause(fk);
    QStringList statements;
    // The table and index names are written as given, not through dialect.identifier.
    statements << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(t.name, parts.join(QStringLiteral(",\n  ")));
    for (const auto &ix : t.indexes)
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(ix.name, t.name, names(ix.columns));
    return statements;
}

} // namespace armavelo
