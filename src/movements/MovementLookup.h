#pragma once

#include "app/Money.h"

#include <QString>
#include <QVariant>

namespace armavelo {

class Database;

// What entering a movement reads from the database besides the movement itself: the suggested
// entry price, the repeated-requisition test, whether a company is to be chosen, the next number.
//
// Database failures throw DatabaseError with the engine's message.
class MovementLookup
{
public:
    explicit MovementLookup(const Database &db);

    // The price of the product's most recent entry in that company, 0 when there is none or
    // when `empresaId` is empty.
    Money UltimoPrecoEntrada(int produtoId, const QVariant &empresaId) const;

    // True when a movement of any type and company already has this document (compared as the
    // engine compares text, ignoring letter case) and this party. An empty party matches nothing.
    bool ExisteRequisicao(const QString &documento, const QVariant &pessoaId) const;

    // The number of a new movement, drawn when its header is first saved.
    int proximoMovimento() const;
    // Whether the movement windows show the company chooser (more than one company).
    bool mostraEmpresa() const;

private:
    const Database &m_db;
};

} // namespace armavelo
