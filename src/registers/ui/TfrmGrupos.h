#pragma once

#include "TfrmCadastroNomes.h"

namespace armavelo {

// "Cadastro de Grupos": the register of names with the groups's differences.
class TfrmGrupos : public TfrmCadastroNomes
{
    Q_OBJECT
public:
    explicit TfrmGrupos(WindowHost &host, QWidget *parent = nullptr)
        : TfrmCadastroNomes(host, NameRegisterKind::grupos(), parent)
    {
    }
};

} // namespace armavelo
