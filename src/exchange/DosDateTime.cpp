/*
 * Converts between QDateTime and the packed DOS form described in the header, working in local
 * time in both directions.
 */
#include "DosDateTime.h"

namespace armavelo {

quint32 DosDateTime::pack(const QDateTime &dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    QDate date = local.date();
    QTime time = local.time();
    // 2107 is the last year the 7-bit year field can hold (1980 + 127), so both bounds are clamped
    // to the nearest value the form keeps.
    if (date.year() < 1980) {
        date = QDate(1980, 1, 1);
        time = QTime(0, 0, 0);
    } else if (date.year() > 2107) {
        date = QDate(2107, 12, 31);
        time = QTime(23, 59, 58);
    }
    return quint32(date.year() - 1980) << 25 | quint32(date.month()) << 21 | quint32(date.day()) << 16 |
           quint32(time.hour()) << 11 | quint32(time.minute()) << 5 | quint32(time.second() / 2);
}

QDateTime DosDateTime::unpack(quint32 packed)
{
    // A zero month or day, or an hour or minute out of range, gives an invalid date or time and so
    // an empty result.
    const QDate date(int(packed >> 25) + 1980, int(packed >> 21 & 0x0F), int(packed >> 16 & 0x1F));
    const QTime time(int(packed >> 11 & 0x1F), int(packed >> 5 & 0x3F), int(packed & 0x1F) * 2);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time); // local time
}

} // namespace armavelo
