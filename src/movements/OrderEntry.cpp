/*
 * Checks and saves a multi-product movement for its window. The verifica methods return findings
 * that stop at the first refusal, and shortages come from confereSaldo, which hands MovementRules
 * the stock without the movement's own line of that product. gravaCabecalho and gravaItem repeat
 * the exit shortage checks inside a retried transaction after travaProdutos. They drop the
 * findings already answered, return any left over unwritten with id 0, and otherwise write through
 * MovementService and commit.
 */
#include "OrderEntry.h"

#include "MovementRules.h"
#include "MovementType.h"
#include "OrderItems.h"
#include "app/Database.h"
#include "app/DisplayFormat.h"
#include "app/Transaction.h"

namespace armavelo {

namespace {

// A key counts as missing when it is null or not positive, so 0 or a negative key is treated like
// no choice at all.
bool semChave(const QVariant &key)
{
    return key.isNull() || key.toLongLong() <= 0;
}

} // namespace

MovementLine OrderEntry::Item::linha() const
{
    // A null produtoId becomes product 0 here; verificaItem is the check that refuses a line
    // without a product.
    return MovementLine{produtoId.toInt(), quantidade, preco, setorId};
}

OrderEntry::OrderEntry(Database &db) : m_db(db) {}

QString OrderEntry::quantidadeMostrada(double quantidade)
{
    // Two decimals, used where the quantity was not typed by the operator, as for the stored lines
    // checked in faltasAoVirarSaida.
    return DisplayFormat::formatNumber(quantidade, QStringLiteral("0.00"));
}

QList<EntryCheck> OrderEntry::verificaCabecalho(const MovementHeader &cabecalho, bool escolheEmpresa,
                                                const std::optional<MovementHeader> &gravado) const
{
    // A movement of any type names its party, also an entry whose label reads "Fornecedor".
    if (semChave(cabecalho.pessoaId))
        return {EntryCheck::refusal(QStringLiteral("Insira o cliente."), EntryCheck::Campo::Pessoa)};
    // The company is required only when the window shows its chooser.
    if (escolheEmpresa && semChave(cabecalho.empresaId))
        return {EntryCheck::refusal(QStringLiteral("Insira a empresa."), EntryCheck::Campo::Empresa)};
    // An edited header passes its stored date along to MovementRules; a new one passes none.
    if (const auto refused =
            MovementRules::confereData(cabecalho.data, gravado ? std::optional(gravado->data) : std::nullopt))
        return {*refused};
    // Reached only when nothing was refused; the shortages found there all come back together as
    // questions.
    return faltasAoVirarSaida(cabecalho, gravado);
}

QList<EntryCheck> OrderEntry::faltasAoVirarSaida(const MovementHeader &cabecalho,
                                                 const std::optional<MovementHeader> &gravado) const
{
    QList<EntryCheck> found;
    // A saved movement made an exit draws its lines from the stock: each is checked as storing it
    // would be.
    const QString saida(QLatin1Char(MovementType::Saida));
    // Only a change from another type to S draws stock anew: an existing exit had its lines
    // checked as each was stored, and a new header (no gravado) has nothing stored to check.
    if (gravado && gravado->tipo != saida && cabecalho.tipo == saida) {
        // The stored lines come in product order, so the shortage findings do too.
        for (const MovementLine &line : MovementService(m_db).itens(cabecalho.id)) {
            if (auto shortage =
                    confereSaldo(cabecalho.id, line.produtoId, line.quantidade, quantidadeMostrada(line.quantidade)))
                found << *shortage;
        }
    }
    return found;
}

QList<EntryCheck> OrderEntry::verificaItem(const MovementHeader &cabecalho, const Item &item) const
{
    // Quantity is checked before product, so an empty line reports the quantity first.
    if (item.quantidade == 0)
        return {EntryCheck::refusal(QStringLiteral("Insira a quantidade."), EntryCheck::Campo::Quantidade)};
    if (item.produtoId.isNull())
        return {EntryCheck::refusal(QStringLiteral("Insira um produto."), EntryCheck::Campo::Produto)};
    if (const auto refused = MovementRules::confereValores(item.quantidade, item.preco))
        return {*refused};
    // Only an exit, by the type the window holds, checks the stock; gravaItem checks again against
    // the stored type.
    if (cabecalho.tipo == QLatin1String("S")) {
        if (auto shortage =
                confereSaldo(cabecalho.id, item.produtoId.toInt(), item.quantidade, item.quantidadeDigitada))
            return {*shortage};
    }
    return {};
}

std::optional<EntryCheck> OrderEntry::confereSaldo(int movimento, int produto, double quantidade,
                                                   const QString &quantidadeDigitada) const
{
    const double emEstoque = OrderItems(m_db).saldoSemALinha(movimento, produto);
    std::optional<EntryCheck> shortage = MovementRules::confereSaldo(emEstoque, quantidade, quantidadeDigitada);
    // Each finding is tagged with its product, so the caller can tell which line a shortage
    // belongs to.
    if (shortage)
        shortage->produtoId = produto;
    return shortage;
}

EntrySave OrderEntry::gravaCabecalho(const MovementHeader &cabecalho, const QList<EntryCheck> &respondidas)
{
    MovementService service(m_db);
    // A new header has no lines yet, so there is no shortage to recheck, and cria draws the number
    // itself.
    if (cabecalho.id == 0)
        return {service.cria(cabecalho), {}};
    // A collision with another workstation runs the checks and the save again.
    return m_db.retrying([&]() -> EntrySave {
        Transaction transaction(m_db);
        // The stored header, not the one the window read: it decides whether this save makes
        // the movement an exit.
        const std::optional<MovementHeader> gravado = service.cabecalho(cabecalho.id);
        if (gravado && !MovementType::isExit(gravado->tipo) && MovementType::isExit(cabecalho.tipo)) {
            QList<int> produtos;
            for (const MovementLine &line : service.itens(cabecalho.id))
                produtos << line.produtoId;
            // The locks come before the check, so the balances read next include what concurrent
            // saves committed, and no one spends that stock before this commit.
            service.travaProdutos(produtos);
            // pendentes removes the findings already in respondidas; whatever is left goes back
            // with id 0 for the window to ask.
            if (QList<EntryCheck> open = EntryCheck::pendentes(faltasAoVirarSaida(cabecalho, gravado), respondidas);
                !open.isEmpty())
                return {0, open};
        }
        service.alteraCabecalho(cabecalho);
        transaction.commit();
        return {cabecalho.id, {}};
    });
}

EntrySave OrderEntry::gravaItem(int movimento, const Item &item, const QList<EntryCheck> &respondidas)
{
    MovementService service(m_db);
    // A collision with another workstation runs the checks and the save again.
    return m_db.retrying([&]() -> EntrySave {
        Transaction transaction(m_db);
        // The stored type decides, not the header the window read, since the movement may have
        // been made an exit meanwhile.
        const std::optional<MovementHeader> gravado = service.cabecalho(movimento);
        if (gravado && MovementType::isExit(gravado->tipo)) {
            QList<int> produtos{item.produtoId.toInt()};
            // The replaced product is locked as well, because its line is removed in the same
            // transaction.
            if (item.substitui)
                produtos << *item.substitui;
            service.travaProdutos(produtos);
            QList<EntryCheck> found;
            if (auto shortage =
                    confereSaldo(movimento, item.produtoId.toInt(), item.quantidade, item.quantidadeDigitada))
                found << *shortage;
            if (QList<EntryCheck> open = EntryCheck::pendentes(found, respondidas); !open.isEmpty())
                return {0, open};
        }
        // A header deleted meanwhile is refused by the service.
        service.gravaItem(movimento, item.linha(), item.substitui);
        transaction.commit();
        return {movimento, {}};
    });
}

} // namespace armavelo
