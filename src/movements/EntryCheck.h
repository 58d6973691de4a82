#pragma once

#include <QString>

namespace armavelo {

// One finding of a movement's save checks. A refusal ends the save; a confirmation goes on only
// when the operator says Yes; a shortage is the stock question of an exit (the windows ask it
// through MovementQuestions, the command-line tool refuses). `campo` is where the cursor goes.
struct EntryCheck
{
    enum class Kind { Refuse, Confirm, Shortage };
    enum class Campo { Nenhum, Data, Quantidade, Preco, Pessoa, Empresa, Produto };

    Kind kind = Kind::Refuse;
    QString text;
    Campo campo = Campo::Nenhum;

    // For a shortage: the stock the exit draws on, the quantity stored and as typed.
    double emEstoque = 0;
    double quantidade = 0;
    QString quantidadeDigitada;

    static EntryCheck refusal(const QString &text, Campo campo = Campo::Nenhum)
    {
        EntryCheck check;
        check.text = text;
        check.campo = campo;
        return check;
    }
};

} // namespace armavelo
