#pragma once

#include "ReportDocument.h"

#include <QDate>
#include <QString>

namespace armavelo::reports {

// The entry or exit protocol of one movement line: one block 138.4 mm high with title, date,
// party, requisition, material, quantity, value, total and a signature line, repeated on an A4
// page as many times as the settings ask (QtdCopiasProtocoloSaida).
class ProtocolReport
{
public:
    // The values as the single-product window shows them.
    struct Dados
    {
        QString tipo; // "E", "D" or "S": the title and the party's caption follow it
        QDate data;
        int pessoaId = 0;
        QString pessoaNome;
        QString documento;
        QString referencia;
        QString descricao;
        double quantidade = 0;
        double preco = 0;
    };

    static const QString documentName; // "Protocolo de Saída"

    static ReportDocument run(const Dados &dados, int copias);
};

} // namespace armavelo::reports
