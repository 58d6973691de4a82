#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace armavelo {

// The packed DOS date and time kept in backup containers: bits 31-25 year - 1980, 24-21 month,
// 20-16 day, 15-11 hour, 10-5 minute, 4-0 seconds / 2, in local time.
class DosDateTime
{
public:
    // Times before 1980 or after 2107 are clamped to the range the form can hold; odd seconds
    // are truncated.
    static quint32 pack(const QDateTime &dateTime);
    // An invalid QDateTime when the fields do not form a date (a damaged record).
    static QDateTime unpack(quint32 packed);
};

} // namespace armavelo
