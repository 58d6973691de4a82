#pragma once

#include "EntryCheck.h"
#include "MovementService.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace armavelo {

class Database;

// A movement of one product as the single-product window holds it when it is saved: the checks
// a save goes through, in their order, and the header and line it writes.
class SingleMovementEntry
{
public:
    using Check = EntryCheck;
    using Campo = EntryCheck::Campo;

    QString tipo; // "E", "D" or "S"; empty while no type is chosen
    QDate data;
    QDate dataGravada; // the date stored before an edit; null for a new movement
    QTime hora;
    QString documento;
    bool escolheEmpresa = false; // the company chooser is shown
    QVariant empresaId;          // the movement's company (MovementRules::empresaMovimento)
    QVariant produtoId;          // null: no product chosen
    double quantidade = 0;       // as typed
    QString quantidadeDigitada;
    double estoque = 0; // the product's balance in the shared product list
    double preco = 0;
    QVariant setorId;  // null: none chosen
    QVariant pessoaId; // null: none chosen

    // A date outside DateRange is refused when it differs from `dataGravada`; a stored one is
    // kept as it is.
    // The findings in the order the save meets them, up to the first refusal; empty when the
    // movement may be saved. Only the duplicate-requisition test reads the database.
    QList<Check> verifica(const Database &db) const;
    // Writes `cabecalho` (new when its id is 0, otherwise an edit of the line whose product was
    // `produtoAnterior`) with item(). An exit's stored checks (the client's requisition, the
    // stock) run again inside the writing transaction, after the writers' locks of its products,
    // against the stock as it is then: what `respondidas` (the findings the operator said Yes to)
    // does not cover comes back unwritten, to be asked. Database failures throw DatabaseError.
    EntrySave grava(Database &db, const MovementHeader &cabecalho, std::optional<int> produtoAnterior,
                    const QList<Check> &respondidas) const;

    // The quantity stored: rounded to two decimals, as the field shows it.
    double quantidadeGravada() const;
    // The header saved with `usuario` as its stamp (MovementRules::MontaUsuario); `id` is 0 for a
    // new movement.
    MovementHeader cabecalho(int id, const QString &usuario) const;
    // The line saved: without a sector it stores sector 0.
    MovementLine item() const;

private:
    std::optional<Check> confereRequisicao(const Database &db) const;
    std::optional<Check> confereFalta(double emEstoque) const;
};

} // namespace armavelo
