#pragma once

#include <QDate>
#include <QString>

namespace armavelo {

// The dates a new movement may take, the same for both movement windows, `movimento lancar` and
// the imports: a typo such as 01/03/0224 is refused instead of stored. Dates already stored
// outside the range are shown and kept as they are; only a date typed or read anew is checked.
class DateRange
{
public:
    static QDate minimum() { return QDate(1900, 1, 1); }
    static QDate maximum() { return QDate(2099, 12, 31); }
    static bool contains(const QDate &date) { return date >= minimum() && date <= maximum(); }
    // The refusal for a date outside the range, in Portuguese; empty for a date inside it or for
    // no date.
    static QString problem(const QDate &date);
};

} // namespace armavelo
