#pragma once

#include "EntryCheck.h"
#include "MovementService.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace armavelo {

class Database;

// A movement of a header and its lines as the multi-product window saves it (the header first,
// then each line at once): the checks each save goes through, in their order, as findings the
// window turns into its questions, and the writes through MovementService. The command-line tool
// (MovementEntry) applies the same line rules, refusing where a window asks.
//
// Database failures throw DatabaseError.
class OrderEntry
{
public:
    // A line as typed.
    struct Item
    {
        QVariant produtoId; // null: no product chosen
        double quantidade = 0;
        QString quantidadeDigitada; // the quantity as the field shows it
        double preco = 0;
        QVariant setorId; // null: none chosen
        // Another product's line being edited, which the new one replaces.
        std::optional<int> substitui;

        MovementLine linha() const;
    };

    explicit OrderEntry(Database &db);

    // The header's findings up to the first refusal: the party, the company when the chooser is
    // shown, the date when it is new (`gravado` is the header stored before an edit), and when a
    // saved movement is made an exit, the shortage of each of its lines in product order.
    QList<EntryCheck> verificaCabecalho(const MovementHeader &cabecalho, bool escolheEmpresa,
                                        const std::optional<MovementHeader> &gravado) const;
    // The findings of a line stored into `cabecalho`'s movement, up to the first refusal:
    // quantity, product, the value ranges, and for an exit the shortage.
    QList<EntryCheck> verificaItem(const MovementHeader &cabecalho, const Item &item) const;

    // For an exit line: the shortage question against the product's stock without the movement's
    // own line of that product (which the new one replaces); `movimento` 0 for a new movement.
    std::optional<EntryCheck> confereSaldo(int movimento, int produto, double quantidade,
                                           const QString &quantidadeDigitada) const;

    // Writes the header (a new one when its id is 0). When a saved movement is made an exit,
    // the shortages of its lines are checked again inside the writing transaction, after the
    // writers' locks of its products: another workstation may have spent the stock since the
    // operator answered `respondidas` (the findings of verificaCabecalho said Yes to). What they
    // do not cover comes back unwritten, to be asked.
    EntrySave gravaCabecalho(const MovementHeader &cabecalho, const QList<EntryCheck> &respondidas = {});
    // Stores the line; for an exit the shortage is checked again as gravaCabecalho does, against
    // the type the movement has when it is written.
    EntrySave gravaItem(int movimento, const Item &item, const QList<EntryCheck> &respondidas = {});

    // How a stored quantity is shown in a shortage question.
    static QString quantidadeMostrada(double quantidade);

private:
    // The shortage of each line of `cabecalho`'s stored movement when the save makes it an exit.
    QList<EntryCheck> faltasAoVirarSaida(const MovementHeader &cabecalho,
                                         const std::optional<MovementHeader> &gravado) const;

    Database &m_db;
};

} // namespace armavelo
