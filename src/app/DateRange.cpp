/*
 * Builds the Portuguese refusal for a date outside DateRange's fixed bounds, with every date
 * written as dd/MM/yyyy.
 */
#include "DateRange.h"

namespace armavelo {

QString DateRange::problem(const QDate &date)
{
    if (!date.isValid() || contains(date))
        return QString();
    const QString format = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("A data %1 está fora da faixa aceita (%2 a %3).")
        .arg(date.toString(format), minimum().toString(format), maximum().toString(format));
}

} // namespace armavelo
