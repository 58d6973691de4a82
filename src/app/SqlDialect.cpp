/*
 * Supplies the dialect's engine-neutral defaults: stored forms of values, standard ALTER TABLE
 * statements, foreign key clauses and double-quoted identifiers. Any dialect whose schema changes
 * add or alter columns must override columnDeclaration, because this base throws.
 */
#include "SqlDialect.h"

#include "DatabaseError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace armavelo {

QVariant SqlDialect::toStorage(const QVariant &value) const
{
    // A null passes unchanged whatever its type, so a null date stays null instead of becoming
    // empty text.
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        // true becomes 1 and false becomes 0.
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QString SqlDialect::columnDeclaration(const ColumnDef &column) const
{
    // Throws rather than returning text, so alterTable's AddColumn and ChangeColumn fail unless a
    // derived dialect overrides this.
    throw DatabaseError(QStringLiteral("Este banco de dados não permite declarar a coluna %1.").arg(column.name));
}

QStringList SqlDialect::alterTable(QSqlDatabase &, const TableChange &change) const
{
    const QString table = quoteIdentifier(change.table);
    switch (change.kind) {
    case TableChange::Kind::AddColumn:
        return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnDeclaration(change.column))};
    case TableChange::Kind::ChangeColumn:
        return {QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2").arg(table, columnDeclaration(change.column))};
    case TableChange::Kind::DropConstraint:
        // IF EXISTS makes dropping an absent constraint a no-op; the constraint name goes in as
        // given.
        return {QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2").arg(table, change.constraint)};
    case TableChange::Kind::AddForeignKey:
        return {QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, foreignKeyClause(change.foreignKey))};
    }
    return {};
}

QString SqlDialect::foreignKeyClause(const ForeignKeyDef &fk) const
{
    auto quoteAll = [this](const QStringList &names) {
        QStringList quoted;
        for (const QString &name : names)
            quoted << identifier(name);
        return quoted.join(QStringLiteral(", "));
    };
    // The columns go through identifier(), so the dialect's spelling applies; fk.name and
    // fk.refTable are inserted as written.
    QString clause = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                         .arg(fk.name, quoteAll(fk.columns), fk.refTable, quoteAll(fk.refColumns));
    if (fk.cascadeUpdate)
        clause += QStringLiteral(" ON UPDATE CASCADE");
    if (fk.cascadeDelete)
        clause += QStringLiteral(" ON DELETE CASCADE");
    return clause;
}

QString SqlDialect::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // Doubling embedded quotes keeps them inside the name: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace armavelo
