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

} // namespace armavelo
