#pragma once

#include "MovementService.h"

#include "app/AuditTrail.h"

namespace armavelo {

class Database;

// The audit rows of movement writes, written by MovementService inside its transactions: a header
// created, changed field by field or deleted, a line stored, changed or removed, each with what
// it held.
class MovementAudit
{
public:
    explicit MovementAudit(Database &db);

    void criado(int movimento, const MovementHeader &header, const QList<MovementLine> &lines) const;
    void cabecalhoAlterado(const MovementHeader &antes, const MovementHeader &depois) const;
    void itemIncluido(int movimento, const MovementLine &line) const;
    // `antes` is the line as it was, under its own product when the edit changed the product.
    void itemAlterado(int movimento, const MovementLine &antes, const MovementLine &depois) const;
    void itemExcluido(int movimento, const MovementLine &line) const;
    void excluido(const MovementHeader &header, const QList<MovementLine> &lines) const;

    // A header's fields as the trail names them, in the window's order.
    static QList<std::pair<QString, QString>> campos(const MovementHeader &header);
    // A line as one text, as the trail keeps a line added or removed.
    static QString descricao(const MovementLine &line);

private:
    static AuditEntry cabecalho(AuditOperation operacao, int movimento);
    static AuditEntry item(AuditOperation operacao, int movimento, int produto);

    AuditTrail m_trail;
};

} // namespace armavelo
