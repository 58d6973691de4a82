#pragma once

#include <QString>
#include <QStringList>

namespace armavelo::test {

// Damaged copies of the Jet 3 sample (nwind.mdb, 2 KB pages), made the ways a file gets damaged:
// cut in the middle of a page, cut at a page boundary, its catalog page wiped, one data page of the
// table "Order Details" wiped.
class DamagedAccess
{
public:
    static QStringList kinds();
    // Writes the copy of that kind as `target`; false when the sample cannot be read.
    static bool write(const QString &kind, const QString &target);
};

} // namespace armavelo::test
