#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace armavelo {

// Column types of an Access (Jet) file, as its catalog names them.
enum class SourceType { Boolean, Byte, Integer, Long, Currency, Single, Double, DateTime, Text, Memo, Binary, Other };

struct SourceColumn
{
    QString name;
    SourceType type = SourceType::Text;
    int width = 0; // characters, Text only
    bool autoNumber = false;
};

struct SourceTable
{
    QString name;
    QList<SourceColumn> columns;
    QString primaryKeyName;
    QStringList primaryKey;
    qint64 rowCount = 0;

    int columnIndex(const QString &column) const;
};

// A read-only database of the old platform: its tables, their columns and their rows. Values
// arrive as: Boolean bool; Byte, Integer, Long int; Currency, Single, Double double; DateTime
// QDateTime (UTC timespec, so no local clock change can shift or refuse it, milliseconds kept);
// Text and Memo QString; Binary QByteArray; a missing value a null QVariant. Failures throw
// DatabaseError with a Portuguese message.
class TableSource
{
public:
    using RowFunction = std::function<bool(const QVariantList &values)>;

    virtual ~TableSource() = default;
    // The user tables, in the file's catalog order.
    virtual QStringList tableNames() const = 0;
    // The table named `name` (letter case ignored, as the old engine ignores it).
    virtual std::optional<SourceTable> table(const QString &name) const = 0;
    // Calls `row` with each row's values in column order until it returns false.
    virtual void readRows(const QString &table, const RowFunction &row) const = 0;
};

} // namespace armavelo
