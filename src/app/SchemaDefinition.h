#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace armavelo {

// Column types as the stored layout names them; the dialect maps them to the engine.
enum class ColumnType { AutoNumber, Long, Integer, Byte, Double, Currency, Text, YesNo, Date, Time, Binary };

struct ColumnDef
{
    QString name;
    ColumnType type;
    int width = 0; // Text only
    bool notNull = false;
    bool exactText = false; // Text compared byte for byte (login names, password hashes, codes)
    QStringList allowed;    // Text only: the only values the column may hold (codes), when given
};

struct ForeignKeyDef
{
    QString name;
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    bool cascadeUpdate = true;
    bool cascadeDelete = false;
};

struct IndexDef
{
    QString name;
    QStringList columns;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QString primaryKeyName;
    QStringList primaryKey;
    QList<ForeignKeyDef> foreignKeys;
    QList<IndexDef> indexes;
};

// The current stored layout (schema version "5.2.1.0"), table by table, in creation order.
class SchemaDefinition
{
public:
    static const QString currentVersion;
    static const QList<TableDef> &tables();
    static const TableDef *table(const QString &name);
};

} // namespace armavelo
