/*
 * Checks and saves a one-product movement from the window. verifica runs its tests in a fixed
 * order and stops at the first refusal, keeping any confirmation found before it. grava repeats an
 * exit's requisition and stock tests inside the writing transaction, after locking the products.
 * Unanswered findings come back without writing; otherwise the movement is created or edited
 * through MovementService. quantidadeGravada's rounding is what the zero test, the stock test and
 * the stored line all use.
 */
#include "SingleMovementEntry.h"

#include "MovementLookup.h"
#include "MovementRules.h"
#include "MovementType.h"
#include "OrderItems.h"
#include "app/Database.h"
#include "app/Money.h"
#include "app/Transaction.h"

namespace armavelo {

namespace {

using Check = SingleMovementEntry::Check;

// Turns a UTF-8 message into a refusal; the field defaults to none.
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
    // The duplicate requisition is a confirmation rather than a refusal, so the tests go on. It
    // stays at the head of the list ahead of any later refusal.
    if (auto confirm = confereRequisicao(db))
        found << *confirm;
    // The header is built with id 0 and an empty user, since only its contents are checked here.
    if (const QString problem = MovementService::confereCabecalho(cabecalho(0, QString())); !problem.isEmpty())
        return found << Check::refusal(problem);
    if (escolheEmpresa && empresaId.isNull())
        return found << refusal("Selecione a empresa que deseja realizar a movimentação.");
    if (produtoId.isNull())
        return found << refusal("Selecione um Produto!");
    // The rounded quantity is tested: a typed 0.004 rounds to 0.00 and is refused.
    if (quantidadeGravada() == 0)
        return found << refusal("Digite a quantidade da entrada!");
    if (const auto refused = MovementRules::confereValores(quantidade, preco))
        return found << *refused;
    // The price is stored as money: what rounds to nothing is no price.
    if (MovementType::reaverages(tipo) && Money::roundDouble(preco, Money::decimals, Money::Rounding::HalfEven) == 0)
        return found << refusal("O preço de custo é campo obritatório!", Campo::Preco);
    // This uses `estoque` from the product list shown in the window; grava tests again against the
    // database.
    if (auto shortage = confereFalta(estoque))
        found << *shortage;
    return found;
}

std::optional<SingleMovementEntry::Check> SingleMovementEntry::confereRequisicao(const Database &db) const
{
    // Only exits with a document consult the database, and this is the only database read verifica
    // makes.
    if (!MovementType::isExit(tipo) || documento.isEmpty() || !MovementLookup(db).ExisteRequisicao(documento, pessoaId))
        return std::nullopt;
    Check confirm = Check::refusal(QStringLiteral("Este cliente já possui uma requisição com o número informado! "
                                                  "Deseja continuar?"));
    // The kind is switched to Confirm so the operator can answer Yes and go on.
    confirm.kind = Check::Kind::Confirm;
    return confirm;
}

std::optional<SingleMovementEntry::Check> SingleMovementEntry::confereFalta(double emEstoque) const
{
    if (!MovementType::isExit(tipo))
        return std::nullopt;
    // Both the rounded quantity and the text as typed go to the rule.
    std::optional<Check> shortage = MovementRules::confereSaldo(emEstoque, quantidadeGravada(), quantidadeDigitada);
    // The product is attached so the finding names which product is short.
    if (shortage)
        shortage->produtoId = produtoId.toInt();
    return shortage;
}

EntrySave SingleMovementEntry::grava(Database &db, const MovementHeader &header, std::optional<int> produtoAnterior,
                                     const QList<Check> &respondidas) const
{
    // One service is shared by every attempt of the retry.
    MovementService service(db);
    // A collision with another workstation runs the checks and the save again.
    return db.retrying([&]() -> EntrySave {
        // Each attempt opens its own transaction. Returning open findings leaves it uncommitted,
        // so nothing is written.
        Transaction transaction(db);
        if (MovementType::isExit(tipo)) {
            // An edit that changes the product locks the previous product as well.
            QList<int> produtos{produtoId.toInt()};
            if (produtoAnterior)
                produtos << *produtoAnterior;
            // The requisitions and the stock are read once no other save can change them.
            service.travaProdutos(produtos);
            QList<Check> found;
            if (auto confirm = confereRequisicao(db))
                found << *confirm;
            // Stock is read from OrderItems after the locks, not from the window's `estoque`.
            if (auto shortage = confereFalta(OrderItems(db).saldoSemALinha(header.id, produtoId.toInt())))
                found << *shortage;
            // pendentes keeps the findings `respondidas` does not cover. Any left means movement 0
            // and no write.
            if (QList<Check> open = EntryCheck::pendentes(found, respondidas); !open.isEmpty())
                return {0, open};
        }
        int movimento = header.id;
        if (header.id == 0)
            movimento = service.cria(header, {item()});
        else
            service.alteraMovimento(header, produtoAnterior.value_or(produtoId.toInt()), item());
        transaction.commit();
        return {movimento, {}};
    });
}

double SingleMovementEntry::quantidadeGravada() const
{
    // For example, 0.125 becomes 0.13, because halves round away from zero.
    return Money::roundDouble(quantidade, 2, Money::Rounding::HalfAwayFromZero);
}

MovementHeader SingleMovementEntry::cabecalho(int id, const QString &usuario) const
{
    return MovementHeader{id, empresaId, data, hora, tipo, pessoaId, documento, usuario};
}

MovementLine SingleMovementEntry::item() const
{
    // A null sector is stored as 0.
    return MovementLine{produtoId.toInt(), quantidadeGravada(), preco, setorId.isNull() ? QVariant(0) : setorId};
}

} // namespace armavelo
