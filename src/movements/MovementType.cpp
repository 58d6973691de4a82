#include "MovementType.h"

namespace armavelo {

int MovementType::sign(const QString &tipo)
{
    if (tipo == QLatin1String("E") || tipo == QLatin1String("D"))
        return 1;
    if (tipo == QLatin1String("S"))
        return -1;
    return 0;
}

bool MovementType::isKnown(const QString &tipo)
{
    return !caption(tipo).isEmpty();
}

QString MovementType::caption(const QString &tipo)
{
    if (tipo == QLatin1String("E"))
        return QStringLiteral("Entrada");
    if (tipo == QLatin1String("D"))
        return QStringLiteral("Devolução");
    if (tipo == QLatin1String("S"))
        return QStringLiteral("Saída");
    if (tipo == QLatin1String("O"))
        return QStringLiteral("Orçamento");
    return QString();
}

QString MovementType::signedQuantitySql(const QString &tipoColumn, const QString &quantityColumn)
{
    return QStringLiteral("(CASE WHEN %1 IN ('E', 'D') THEN %2 WHEN %1 = 'S' THEN -%2 ELSE 0 END)")
        .arg(tipoColumn, quantityColumn);
}

} // namespace armavelo
