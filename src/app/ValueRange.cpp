/*
 * Checks a quantity or price against ValueRange's limits. It returns nothing when the value fits,
 * and otherwise a refusal that quotes the limit in Brazilian format (99999999.99 shows as
 * "99.999.999,99").
 */
#include "ValueRange.h"

#include <QLocale>

#include <cmath>

namespace armavelo {

namespace {

QString shown(double value, int decimals)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', decimals);
}

} // namespace

std::optional<QString> ValueRange::confereQuantidade(double quantidade)
{
    // NaN and infinities fail isfinite and are refused. The limit holds in absolute value, so -5
    // passes.
    if (std::isfinite(quantidade) && std::fabs(quantidade) <= maxQuantidade)
        return std::nullopt;
    return QStringLiteral("Quantidade fora da faixa aceita: até %1 unidades.").arg(shown(maxQuantidade, 2));
}

std::optional<QString> ValueRange::conferePreco(double preco)
{
    if (std::isfinite(preco) && std::fabs(preco) <= maxPreco)
        return std::nullopt;
    return QStringLiteral("Preço fora da faixa aceita: até R$ %1.").arg(shown(maxPreco, 4));
}

} // namespace armavelo
