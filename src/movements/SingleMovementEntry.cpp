#include "SingleMovementEntry.h"

#include "StockLedger.h"
#include "app/DateRange.h"
#include "app/Money.h"
#include "app/ValueRange.h"

namespace armavelo {

namespace {

using Check = SingleMovementEntry::Check;

Check refusal(const char *text, SingleMovementEntry::Campo campo = SingleMovementEntry::Campo::Nenhum)
{
    return Check{Check::Kind::Refuse, QString::fromUtf8(text), campo};
}

} // namespace

QList<SingleMovementEntry::Check> SingleMovementEntry::verifica(const StockLedger &ledger) const
{
    QList<Check> found;
    if (tipo.isEmpty())
        return {refusal("Selecione o Tipo da Movimentação!")};
    if (data != dataGravada) {
        if (const QString problem = DateRange::problem(data); !problem.isEmpty())
            return {Check{Check::Kind::Refuse, problem, Campo::Data}};
    }
    const bool saida = tipo == QLatin1String("S");
    if (saida && !documento.isEmpty() && ledger.ExisteRequisicao(documento, pessoaId))
        found << Check{Check::Kind::Confirm,
                       QStringLiteral("Este cliente já possui uma requisição com o número informado! "
                                      "Deseja continuar?")};
    if (const QString problem = MovementService::confereCabecalho(cabecalho(0, QString())); !problem.isEmpty())
        return found << Check{Check::Kind::Refuse, problem};
    if (escolheEmpresa && empresaId.isNull())
        return found << refusal("Selecione a empresa que deseja realizar a movimentação.");
    if (produtoId.isNull())
        return found << refusal("Selecione um Produto!");
    if (quantidadeGravada() == 0)
        return found << refusal("Digite a quantidade da entrada!");
    if (const auto outOfRange = ValueRange::confereQuantidade(quantidade))
        return found << Check{Check::Kind::Refuse, *outOfRange, Campo::Quantidade};
    if (const auto outOfRange = ValueRange::conferePreco(preco))
        return found << Check{Check::Kind::Refuse, *outOfRange, Campo::Preco};
    // The price is stored as money: what rounds to nothing is no price.
    if (tipo == QLatin1String("E") && Money::roundDouble(preco, Money::decimals, Money::Rounding::HalfEven) == 0)
        return found << refusal("O preço de custo é campo obritatório!", Campo::Preco);
    if (saida) {
        if (const auto question = StockLedger::faltaSaldo(estoque, quantidadeGravada(), quantidadeDigitada))
            found << Check{Check::Kind::Shortage, *question, Campo::Quantidade};
    }
    return found;
}

double SingleMovementEntry::quantidadeGravada() const
{
    return Money::roundDouble(quantidade, 2, Money::Rounding::HalfAwayFromZero);
}

MovementHeader SingleMovementEntry::cabecalho(int id, const QString &usuario) const
{
    return MovementHeader{id, empresaId, data, hora, tipo, pessoaId, documento, usuario};
}

MovementLine SingleMovementEntry::item() const
{
    return MovementLine{produtoId.toInt(), quantidadeGravada(), preco, setorId.isNull() ? QVariant(0) : setorId};
}

} // namespace armavelo
