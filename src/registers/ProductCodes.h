#pragma once

#include <QString>

namespace armavelo {

class Database;

// A product's codes from the electronic invoices (ProdutosCodigos): its GTIN, the bar code whose
// last digit checks the others, and its NCM, the eight-digit class of the goods.
class ProductCodes
{
public:
    struct Values
    {
        QString gtin;
        QString ncm;
        bool operator==(const Values &) const = default;
    };

    // 8, 12, 13 or 14 digits whose last one is the GS1 check digit ("SEM GTIN" and empty never are).
    static bool gtinValido(const QString &gtin);
    // Why the codes cannot be stored, in Portuguese; empty when they can (both may be empty).
    static QString confere(const Values &values);

    // The product's codes; empty ones when it has none.
    static Values le(Database &db, qint64 produtoId);
    // Stores the codes (checked first with confere), or removes the row when both are empty.
    static void grava(Database &db, qint64 produtoId, const Values &values);
};

} // namespace armavelo
