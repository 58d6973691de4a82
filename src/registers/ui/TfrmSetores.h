#pragma once

#include "TfrmCadastroNomes.h"

namespace armavelo {

// "Cadastro de Setores": the register of names with the sectors's differences.
class TfrmSetores : public TfrmCadastroNomes
{
    Q_OBJECT
public:
    explicit TfrmSetores(WindowHost &host, QWidget *parent = nullptr)
        : TfrmCadastroNomes(host, NameRegisterKind::setores(), parent)
    {
    }
};

} // namespace armavelo
