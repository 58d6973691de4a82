#include "SingleMovementEntry.h"

#include "MovementLookup.h"
#include "MovementRules.h"
#include "MovementType.h"
#include "app/Money.h"

namespace armavelo {

namespace {

using Check = SingleMovementEntry::Check;

Check refusal(const char *text, SingleMovementEntry::Campo campo = SingleMovementEntry::Campo::Nenhum)
{
    return Check::refusal(QString::fromUtf8(text), campo);
}

} // namespace

QList<SingleMovementEntry::Check> SingleMovementEntry::verifica(const Database &db) const
{
    QList<Check> found;
    if (tipo.isEmpty())
        return {refusal("Selecione o Tipo da Movimentação!")};
    if (const auto refused = MovementRules::confereData(data, std::optional(dataGravada)))
        return {*refused};
    const bool saida = MovementType::isExit(tipo);
    if (saida && !documento.isEmpty() && MovementLookup(db).ExisteRequisicao(documento, pessoaId)) {
        Check confirm = Check::refusal(QStringLiteral("Este cliente já possui uma requisição com o número informado! "
                                                      "Deseja continuar?"));
        confirm.kind = Check::Kind::Confirm;
        found << confirm;
    }
    if (const QString problem = MovementService::confereCabecalho(cabecalho(0, QString())); !problem.isEmpty())
        return found << Check::refusal(problem);
    if (escolheEmpresa && empresaId.isNull())
        return found << refusal("Selecione a empresa que deseja realizar a movimentação.");
    if (produtoId.isNull())
        return found << refusal("Selecione um Produto!");
    if (quantidadeGravada() == 0)
        return found << refusal("Digite a quantidade da entrada!");
    if (const auto refused = MovementRules::confereValores(quantidade, preco))
        return found << *refused;
    // The price is stored as money: what rounds to nothing is no price.
    if (MovementType::reaverages(tipo) && Money::roundDouble(preco, Money::decimals, Money::Rounding::HalfEven) == 0)
        return found << refusal("O preço de custo é campo obritatório!", Campo::Preco);
    if (saida) {
        if (const auto shortage = MovementRules::confereSaldo(estoque, quantidadeGravada(), quantidadeDigitada))
            found << *shortage;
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
