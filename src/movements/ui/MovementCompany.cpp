/*
 * Chooses the company a movement window writes with, passing the header query's first-row
 * Empresa_ID as the fallback to MovementRules; a null or empty model gives a null fallback.
 */
#include "MovementCompany.h"

#include "movements/MovementRules.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

namespace armavelo {

QVariant MovementCompany::empresaMovimento(bool escolhaVisivel, const QVariant &escolhida,
                                           const QSqlQueryModel *qryEmpresa)
{
    const QVariant primeira = qryEmpresa && qryEmpresa->rowCount() > 0
                                  ? qryEmpresa->record(0).value(QStringLiteral("Empresa_ID"))
                                  : QVariant();
    return MovementRules::empresaMovimento(escolhaVisivel, escolhida, primeira);
}

} // namespace armavelo
