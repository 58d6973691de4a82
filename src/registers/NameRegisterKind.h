#pragma once

#include "RegisterDefinition.h"
#include "shell/LookupQuery.h"

#include <QString>

namespace armavelo {

// The twin registers of names, groups and sectors: everything in which they differ.
struct NameRegisterKind
{
    QString windowClass; // "TfrmGrupos"
    QString objectName;  // "frmGrupos"
    QString caption;     // "Cadastro de Grupos"
    QString label;       // label of the name field, named by its required-field message
    RegisterDefinition definition;
    LookupRequest lookup;
    QString printTitle;
    QString printColumn;

    static const NameRegisterKind &grupos();
    static const NameRegisterKind &setores();
};

} // namespace armavelo
