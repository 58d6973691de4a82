#pragma once

#include "TfrmCadastroNomes.h"

namespace armavelo {

// "Cadastro de Grupos": the register of names with the groups's differences.
class TfrmGrupos : public TfrmCadastroNomes
{
    Q_OBJECT
public:
    explicit TfrmGrupos(TfrmPrincipal &principal, QWidget *parent = nullptr)
        : TfrmCadastroNomes(principal, NameRegisterKind::grupos(), parent)
    {
    }
};

} // namespace armavelo
