#pragma once

#include <QString>

#include <optional>

namespace armavelo {

// The one range quantities and prices are taken in, wherever they enter (the windows, the
// command-line tool, imports): wide enough for any stock a small firm keeps, narrow enough that a
// quantity times a price, and sums of a few of them, stay within what a money value holds, so no
// report or export meets a stored value it cannot compute.
class ValueRange
{
public:
    static constexpr double maxQuantidade = 99999999.99; // in absolute value
    static constexpr double maxPreco = 999999.9999;

    // Empty when `quantidade` may be stored; otherwise the refusal (Portuguese).
    static std::optional<QString> confereQuantidade(double quantidade);
    static std::optional<QString> conferePreco(double preco);
};

} // namespace armavelo
