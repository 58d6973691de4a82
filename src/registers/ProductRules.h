#pragma once

#include "app/DecimalText.h"
#include "app/Money.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace armavelo {

// The arithmetic of the product register: sale price and margin kept consistent with the average
// cost (taken as money: 4 decimal places, halves to even), and the stock written as whole packages.
class ProductRules
{
public:
    // Sale price := cost + cost × margin / 100, rounded to 4 places (halves to even), the margin
    // exactly as typed. Nothing when the result does not fit a money amount.
    static std::optional<Money> precoVenda(double preco, const DecimalText &margem);
    // Margin := (price × 100 / cost rounded to 2 places) − 100, rounded to a whole number (halves
    // to even). Nothing when the cost is 0 or the margin does not fit 16 bits: the margin stays.
    static std::optional<int> percLucro(double preco, const DecimalText &precoVenda);

    // The stock for a package text "P/R" (P whole packages and R loose units), with `qtdPacote`
    // units per package. `error` says which part is not a whole number; `incomplete` tells an
    // entry that further typing can still make whole ("/", "-") from one that it cannot ("3a"):
    // the window reports the first kind only when the user leaves the field.
    struct PackageEntry
    {
        bool ok = false;
        double quantidade = 0;
        QString error;
        bool incomplete = false;
    };
    static PackageEntry quantidadeDoPacote(const QString &text, double qtdPacote);
    // The package text for a stock: Q div P "/" Q mod P, truncating toward zero. Empty for an
    // empty stock; `previous` when there are 0 units per package.
    static QString textoDoPacote(const QVariant &quantidade, const QVariant &qtdPacote, const QString &previous);
};

} // namespace armavelo
