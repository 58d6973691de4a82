#include "StockBalance.h"

#include "MovementType.h"
#include "app/Database.h"

#include <stdexcept>

namespace armavelo {

namespace {

bool fitsMoney(double value)
{
    try {
        Money::fromDouble(value);
        return true;
    } catch (const std::range_error &) {
        return false;
    }
}

} // namespace

Money StockBalance::toMoney(double value)
{
    try {
        return Money::fromDouble(value, Money::Rounding::HalfEven);
    } catch (const std::range_error &) {
        throw DatabaseError(QStringLiteral("Valor fora da faixa dos valores monetários: %1").arg(value));
    }
}

void StockBalance::aplica(Running &state, const LedgerLine &line)
{
    const int sign = MovementType::sign(line.tipo);
    if (sign == 0)
        return;
    if (MovementType::reaverages(line.tipo) && !line.preco.isNull()) {
        // The price takes part as a money value, the quantity as it is.
        const double price = toMoney(line.preco.toDouble()).toDouble();
        // Zero is judged on the balance as the program keeps it (four decimals): 0.1 + 0.2 - 0.3
        // leaves about 5.6e-17 in binary, and dividing by it would give an average no money
        // value holds.
        const double after = state.saldo + line.quantidade;
        if (state.saldo < 0) {
            state.custo = price;
        } else if (Money::roundDouble(after, Money::decimals, Money::Rounding::HalfAwayFromZero) != 0) {
            const double candidate = (price * line.quantidade + state.saldo * state.custo) / after;
            // A correction leaving a sliver of stock may still give an average beyond any
            // money value; keeping the previous one never stops a save or a deletion.
            if (fitsMoney(candidate))
                state.custo = candidate;
        }
        // An entry bringing a non-negative balance to zero keeps the average.
    }
    state.saldo += sign * line.quantidade;
}

StockBalance::Balance StockBalance::fecha(const Running &state)
{
    return Balance{Money::roundDouble(state.saldo, 2, Money::Rounding::HalfAwayFromZero), toMoney(state.custo)};
}

StockBalance::Balance StockBalance::calcula(const QList<LedgerLine> &lines)
{
    Running state;
    for (const LedgerLine &line : lines)
        aplica(state, line);
    return fecha(state);
}

} // namespace armavelo
