#pragma once

#include <QDate>
#include <QString>

namespace armavelo {

// One movement line as the single-product window shows it: what its protocol prints.
struct ProtocolValues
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

} // namespace armavelo
