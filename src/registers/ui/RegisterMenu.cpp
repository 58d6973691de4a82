/*
 * Ties each register window to its main-menu command. The command asks the host to show the window
 * of that class, passing a factory that builds the window when needed.
 */
#include "RegisterMenu.h"

#include "TfrmEmpresa.h"
#include "TfrmGrupos.h"
#include "TfrmPessoas.h"
#include "TfrmProdutos.h"
#include "TfrmSetores.h"
#include "app/ui/WindowHost.h"

namespace armavelo {

namespace {

template <typename Window> void attach(WindowHost &host, const char *menu, const char *windowClass)
{
    // The host is captured by reference, so it must outlive the commands it holds; the class name
    // is a string literal that lasts the whole run.
    host.setCommand(QString::fromLatin1(menu), [&host, windowClass] {
        host.MostraForm(QString::fromLatin1(windowClass), [&host] { return new Window(host); });
    });
}

} // namespace

void RegisterMenu::install(WindowHost &host)
{
    attach<TfrmPessoas>(host, "ClienteseFornecedores1", "TfrmPessoas");
    attach<TfrmEmpresa>(host, "Empresa1", "TfrmEmpresa");
    attach<TfrmProdutos>(host, "Produtos2", "TfrmProdutos");
    attach<TfrmGrupos>(host, "Grupos1", "TfrmGrupos");
    attach<TfrmSetores>(host, "Setores1", "TfrmSetores");
}

} // namespace armavelo
