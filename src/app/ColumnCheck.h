#pragma once

#include <QString>
#include <QVariant>

namespace armavelo {

struct ColumnDef;

// A value checked against its column of the stored layout (width, range, type) before it is
// written, so the user meets a Portuguese message naming the field rather than the engine's refusal.
class ColumnCheck
{
public:
    static const ColumnDef *column(const QString &table, const QString &name);
    // Why `value` does not fit the column (named `label` for the user), or an empty text when it
    // fits; an empty value always fits.
    static QString problem(const ColumnDef &column, const QString &label, const QVariant &value);
    static QString problem(const QString &table, const QString &name, const QString &label, const QVariant &value);

    static bool isEmpty(const QVariant &value);
    static bool isNumber(const QVariant &value);
};

} // namespace armavelo
