#include "OrderEntry.h"

#include "MovementRules.h"
#include "MovementType.h"
#include "OrderItems.h"
#include "app/Database.h"
#include "app/DisplayFormat.h"

namespace armavelo {

namespace {

bool semChave(const QVariant &key)
{
    return key.isNull() || key.toLongLong() <= 0;
}

} // namespace

MovementLine OrderEntry::Item::linha() const
{
    return MovementLine{produtoId.toInt(), quantidade, preco, setorId};
}

OrderEntry::OrderEntry(Database &db) : m_db(db) {}

QString OrderEntry::quantidadeMostrada(double quantidade)
{
    return DisplayFormat::formatNumber(quantidade, QStringLiteral("0.00"));
}

QList<EntryCheck> OrderEntry::verificaCabecalho(const MovementHeader &cabecalho, bool escolheEmpresa,
                                                const std::optional<MovementHeader> &gravado) const
{
    // A movement of any type names its party, also an entry whose label reads "Fornecedor".
    if (semChave(cabecalho.pessoaId))
        return {EntryCheck::refusal(QStringLiteral("Insira o cliente."), EntryCheck::Campo::Pessoa)};
    if (escolheEmpresa && semChave(cabecalho.empresaId))
        return {EntryCheck::refusal(QStringLiteral("Insira a empresa."), EntryCheck::Campo::Empresa)};
    if (const auto refused =
            MovementRules::confereData(cabecalho.data, gravado ? std::optional(gravado->data) : std::nullopt))
        return {*refused};
    QList<EntryCheck> found;
    // A saved movement made an exit draws its lines from the stock: each is checked as storing it
    // would be.
    const QString saida(QLatin1Char(MovementType::Saida));
    if (gravado && gravado->tipo != saida && cabecalho.tipo == saida) {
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
    if (item.quantidade == 0)
        return {EntryCheck::refusal(QStringLiteral("Insira a quantidade."), EntryCheck::Campo::Quantidade)};
    if (item.produtoId.isNull())
        return {EntryCheck::refusal(QStringLiteral("Insira um produto."), EntryCheck::Campo::Produto)};
    if (const auto refused = MovementRules::confereValores(item.quantidade, item.preco))
        return {*refused};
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
    return MovementRules::confereSaldo(emEstoque, quantidade, quantidadeDigitada);
}

int OrderEntry::gravaCabecalho(const MovementHeader &cabecalho)
{
    MovementService service(m_db);
    if (cabecalho.id == 0)
        return service.cria(cabecalho);
    service.alteraCabecalho(cabecalho);
    return cabecalho.id;
}

void OrderEntry::gravaItem(int movimento, const Item &item)
{
    MovementService(m_db).gravaItem(movimento, item.linha(), item.substitui);
}

} // namespace armavelo
