/*
 * Checks a value against its column's type from SchemaDefinition before it is written. Text is
 * checked by width, the integer types by being whole and in range, Double and Currency by being
 * finite and not too large, and dates by type. Column lookup by table and name ignores case, and
 * an unknown table or column makes the name-based check pass.
 */
#include "ColumnCheck.h"

#include "SchemaDefinition.h"

#include <QDate>

#include <cmath>
#include <limits>
#include <optional>

namespace armavelo {

namespace {

struct Range
{
    qint64 low;
    qint64 high;
};

// Gives the signed ranges of 32-bit and 16-bit integers and of an unsigned byte. problem calls it
// only for the four integer types listed here, so its result is set there.
std::optional<Range> rangeOf(ColumnType type)
{
    switch (type) {
    case ColumnType::AutoNumber:
    case ColumnType::Long:
        return Range{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    case ColumnType::Integer:
        return Range{std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case ColumnType::Byte:
        return Range{0, 255};
    default:
        return std::nullopt;
    }
}

} // namespace

bool ColumnCheck::isEmpty(const QVariant &v)
{
    // Only a QString can be empty as text; a zero number is not empty.
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool ColumnCheck::isNumber(const QVariant &v)
{
    // Goes by the stored type, so a string such as "12" is not a number.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

const ColumnDef *ColumnCheck::column(const QString &table, const QString &name)
{
    const TableDef *def = SchemaDefinition::table(table);
    if (!def)
        return nullptr;
    for (const auto &c : def->columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QString ColumnCheck::problem(const ColumnDef &column, const QString &label, const QVariant &value)
{
    if (isEmpty(value))
        return QString();
    switch (column.type) {
    case ColumnType::Text:
        // The width is counted in UTF-16 units of the text.
        if (value.toString().size() > column.width)
            return QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(label).arg(column.width);
        return QString();
    case ColumnType::AutoNumber:
    case ColumnType::Long:
    case ColumnType::Integer:
    case ColumnType::Byte: {
        const double number = value.toDouble();
        // A value of 2.5 fails as not whole; 40000 in an Integer column passes this test and then
        // fails the range -32768..32767 below.
        if (!isNumber(value) || number != std::trunc(number))
            return QStringLiteral("O campo %1 deve conter um número inteiro.").arg(label);
        const Range range = *rangeOf(column.type);
        if (number < double(range.low) || number > double(range.high))
            return QStringLiteral("O campo %1 deve estar entre %2 e %3.").arg(label).arg(range.low).arg(range.high);
        return QString();
    }
    case ColumnType::Double:
    case ColumnType::Currency: {
        // Money is kept in 1/10000 units of 64 bits.
        const double limit = column.type == ColumnType::Currency ? 922337203685477.0 : 1e300;
        if (!isNumber(value) || !std::isfinite(value.toDouble()))
            return QStringLiteral("O campo %1 deve conter um número.").arg(label);
        if (std::abs(value.toDouble()) > limit)
            return QStringLiteral("O valor do campo %1 é grande demais.").arg(label);
        return QString();
    }
    case ColumnType::Date:
        // A date given as text is refused, so the caller must convert it to a QDate first.
        if (value.typeId() != QMetaType::QDate || !value.toDate().isValid())
            return QStringLiteral("O campo %1 deve conter uma data válida (dd/mm/aaaa).").arg(label);
        return QString();
    case ColumnType::YesNo:
    case ColumnType::Time:
    case ColumnType::Binary:
        // These types get no check here.
        return QString();
    }
    return QString();
}

QString ColumnCheck::problem(const QString &table, const QString &name, const QString &label, const QVariant &value)
{
    const ColumnDef *def = column(table, name);
    return def ? problem(*def, label, value) : QString();
}

} // namespace armavelo
