#pragma once

#include <QVariant>

class QSqlQueryModel;

namespace armavelo {

// The company a movement window writes with, from what the window shows.
class MovementCompany
{
public:
    // The chosen one when the chooser is shown, else the company of the header query's current
    // (first) row, else empty (MovementRules::empresaMovimento).
    static QVariant empresaMovimento(bool escolhaVisivel, const QVariant &escolhida, const QSqlQueryModel *qryEmpresa);
};

} // namespace armavelo
