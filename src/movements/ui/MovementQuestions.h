#pragma once

#include "movements/EntryCheck.h"

#include <QString>

namespace armavelo {

// The questions the movement windows put to the operator about the ledger's findings.
class MovementQuestions
{
public:
    // For an exit: whether it may go on. When `quantidade` exceeds `emEstoque` (the balance in the
    // shared product list) the operator is asked (Yes/No, No by default, caption "Atenção").
    static bool ConfereSaldo(double emEstoque, double quantidade, const QString &quantidadeDigitada);
    // The same for a shortage an entry object found (EntryCheck::Kind::Shortage).
    static bool ConfereSaldo(const EntryCheck &shortage);
    // Closing a movement window (its close box, the program closing) while a movement is being
    // typed: whether to close and lose it (Yes/No, No by default, caption "Atenção").
    static bool FechaEmDigitacao();

private:
    static bool Pergunta(const QString &shortage);
};

} // namespace armavelo
