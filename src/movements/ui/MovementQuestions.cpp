/*
 * Puts the movement windows' Yes/No questions through DialogService, each with No as the default
 * answer.
 */
#include "MovementQuestions.h"

#include "app/DialogService.h"
#include "movements/MovementRules.h"

namespace armavelo {

bool MovementQuestions::ConfereSaldo(double emEstoque, double quantidade, const QString &quantidadeDigitada)
{
    // faltaSaldo gives a question only when there is a shortage to ask about; otherwise the exit
    // goes on without a dialog.
    const std::optional<QString> question = MovementRules::faltaSaldo(emEstoque, quantidade, quantidadeDigitada);
    return !question || Pergunta(*question);
}

bool MovementQuestions::ConfereSaldo(const EntryCheck &shortage)
{
    // Asks unconditionally, so callers pass only a shortage finding.
    return Pergunta(shortage.text);
}

bool MovementQuestions::Pergunta(const QString &shortage)
{
    return DialogService::instance().question(QStringLiteral("Atenção"), shortage, false, MessageIcon::Information);
}

bool MovementQuestions::FechaEmDigitacao()
{
    return DialogService::instance().question(QStringLiteral("Atenção"),
                                              QStringLiteral("A movimentação em digitação ainda não foi gravada.\r"
                                                             "Deseja fechar a janela e perdê-la?"),
                                              false, MessageIcon::Warning);
}

} // namespace armavelo
