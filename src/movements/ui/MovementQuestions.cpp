#include "MovementQuestions.h"

#include "app/DialogService.h"
#include "movements/StockLedger.h"

namespace armavelo {

bool MovementQuestions::ConfereSaldo(double emEstoque, double quantidade, const QString &quantidadeDigitada)
{
    const std::optional<QString> question = StockLedger::faltaSaldo(emEstoque, quantidade, quantidadeDigitada);
    if (!question)
        return true;
    return DialogService::instance().question(QStringLiteral("Atenção"), *question, false, MessageIcon::Information);
}

bool MovementQuestions::FechaEmDigitacao()
{
    return DialogService::instance().question(QStringLiteral("Atenção"),
                                              QStringLiteral("A movimentação em digitação ainda não foi gravada.\r"
                                                             "Deseja fechar a janela e perdê-la?"),
                                              false, MessageIcon::Warning);
}

} // namespace armavelo
