/*
 * Maps the one-letter movement codes to their stock sign, caption and SQL conditions. The SQL
 * helpers are built on isSql and isAnySql, so each set of types is spelled out once.
 * signedQuantitySql then combines addsSql and subtractsSql into a single CASE expression.
 */
#include "MovementType.h"

#include <QStringList>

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
    // A code is known exactly when it has a caption, so only E, D, S and O are known, and a new
    // code counts as known only once caption names it.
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

QString MovementType::isSql(const QString &tipoColumn, char tipo)
{
    return QStringLiteral("%1 = '%2'").arg(tipoColumn, code(tipo));
}

QString MovementType::isAnySql(const QString &tipoColumn, const char *tipos)
{
    const QString codes = QString::fromLatin1(tipos);
    // A single code becomes an equality and more codes an IN list, e.g. "S" gives M.Tipo = 'S' and
    // "ED" gives M.Tipo IN ('E', 'D').
    if (codes.size() == 1)
        return isSql(tipoColumn, tipos[0]);
    QStringList quoted;
    for (const QChar c : codes)
        quoted << QStringLiteral("'%1'").arg(c);
    return QStringLiteral("%1 IN (%2)").arg(tipoColumn, quoted.join(QStringLiteral(", ")));
}

QString MovementType::addsSql(const QString &tipoColumn)
{
    return isAnySql(tipoColumn, "ED");
}

QString MovementType::subtractsSql(const QString &tipoColumn)
{
    return isSql(tipoColumn, Saida);
}

QString MovementType::countsSql(const QString &tipoColumn)
{
    return isAnySql(tipoColumn, "EDS");
}

QString MovementType::notQuoteSql(const QString &tipoColumn)
{
    return QStringLiteral("%1 <> '%2'").arg(tipoColumn, code(Orcamento));
}

QString MovementType::signedQuantitySql(const QString &tipoColumn, const QString &quantityColumn)
{
    // The arguments fill %1, %2 and %3 in order, so for ("M.Tipo", "IM.Quantidade") this gives
    // (CASE WHEN M.Tipo IN ('E', 'D') THEN IM.Quantidade WHEN M.Tipo = 'S' THEN -IM.Quantidade
    // ELSE 0 END), and a quote or unknown line sums as 0.
    return QStringLiteral("(CASE WHEN %1 THEN %3 WHEN %2 THEN -%3 ELSE 0 END)")
        .arg(addsSql(tipoColumn), subtractsSql(tipoColumn), quantityColumn);
}

} // namespace armavelo
