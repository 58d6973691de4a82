#pragma once

#include "ReportDocument.h"
#include "movements/ProtocolValues.h"

#include <QString>

namespace armavelo {
class Database;
}

namespace armavelo::reports {

// The entry or exit protocol of one movement line: one block 138.4 mm high with title, date,
// party, requisition, material, quantity, value, total and a signature line, repeated on an A4
// page as many times as the settings ask (QtdCopiasProtocoloSaida).
class ProtocolReport
{
public:
    // The values as the single-product window shows them.
    using Dados = ProtocolValues;

    static const QString documentName; // "Protocolo de Saída"
    // Height of one block in millimetres: two fill an A4 page.
    static constexpr double blockHeight = 138.4;

    // "Protocolo de Saída" for exits, "Protocolo de Entrada" for entries and returns.
    static QString titulo(const QString &tipo);
    // "Cliente :" for exits, "Fornecedor :" otherwise.
    static QString legendaPessoa(const QString &tipo);

    // The blocks kept with the data (Configuracoes.QtdCopiasProtocoloSaida): 1 or 2, and 1 when
    // the setting is missing or holds anything else.
    static int copiasConfiguradas(const Database &db);

    // `copias` blocks (at least one), two to a page.
    static ReportDocument run(const Dados &dados, int copias);
};

} // namespace armavelo::reports
