#include "RegisterMenu.h"

#include "TfrmEmpresa.h"
#include "TfrmGrupos.h"
#include "TfrmPessoas.h"
#include "TfrmProdutos.h"
#include "TfrmSetores.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

namespace {

template <typename Window> void attach(TfrmPrincipal &principal, const char *menu, const char *windowClass)
{
    principal.setCommand(QString::fromLatin1(menu), [&principal, windowClass] {
        principal.MostraForm(QString::fromLatin1(windowClass), [&principal] { return new Window(principal); });
    });
}

} // namespace

void RegisterMenu::install(TfrmPrincipal &principal)
{
    attach<TfrmPessoas>(principal, "ClienteseFornecedores1", "TfrmPessoas");
    attach<TfrmEmpresa>(principal, "Empresa1", "TfrmEmpresa");
    attach<TfrmProdutos>(principal, "Produtos2", "TfrmProdutos");
    attach<TfrmGrupos>(principal, "Grupos1", "TfrmGrupos");
    attach<TfrmSetores>(principal, "Setores1", "TfrmSetores");
}

} // namespace armavelo
