#pragma once

#include "app/SqlStatement.h"

#include <QDate>
#include <QString>

#include <optional>

namespace armavelo {

class Database;
class SqlDialect;

// The filters of the two movement searches and the statements they compose, one fragment per
// chosen filter, every value bound: the period (either end may be open), the type, the product,
// the party and the document (compared as the engine compares text, a quote in it matched
// literally). `linhas` lists ledger lines without quotes (the single-product window's rows),
// `cabecalhos` lists headers of every type, also those without lines. Both order their rows by
// date, time and movement number, so rows of the same moment keep their places.
struct MovementSearch
{
    QDate de;
    QDate ate;
    // "E", "D", "S" or "O"; empty for every type.
    QString tipo;
    std::optional<qint64> produto;
    std::optional<qint64> pessoa;
    QString documento;

    // A reference typed in the reference field: empty removes the product filter; otherwise the
    // first product (in the order of the product list) whose reference equals the text, letter
    // case ignored, becomes the product; while none does, the product stays as it was. True when
    // the product filter changed. Throws DatabaseError.
    bool aplicaReferencia(const Database &db, const QString &referencia);

    SqlStatement linhas(const SqlDialect &dialect) const;
    // Headers having a line of `produto`, when one is chosen.
    SqlStatement cabecalhos(const SqlDialect &dialect) const;

private:
    void filtros(SqlStatement &s, const SqlDialect &dialect) const;
};

} // namespace armavelo
