#pragma once

#include <QList>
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

    // For a shortage: the product, the stock the exit draws on, the quantity stored and as typed.
    int produtoId = 0;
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

    // Whether the operator's answers cover this finding: the same confirmation, or for a shortage
    // of the same product one answered when the stock was no larger and the exit no smaller (what
    // was accepted for less stock stands). A refusal is never covered.
    bool respondidaPor(const QList<EntryCheck> &respostas) const;
    // The findings the answers do not cover, in their order.
    static QList<EntryCheck> pendentes(const QList<EntryCheck> &achados, const QList<EntryCheck> &respostas);
};

// A save whose stored checks ran again under the writers' locks: the movement's number, or the
// findings that differ from what the operator answered (nothing was written; the window asks
// them and saves again with the new answers).
struct EntrySave
{
    int movimento = 0;
    QList<EntryCheck> perguntas;

    bool gravado() const { return perguntas.isEmpty(); }
};

} // namespace armavelo
