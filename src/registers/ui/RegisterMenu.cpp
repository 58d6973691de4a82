#include "RegisterMenu.h"

#include "TfrmEmpresa.h"
#include "TfrmGrupos.h"
#include "TfrmPesqEmp.h"
#include "TfrmPesqPessoas.h"
#include "TfrmPesqProd.h"
#include "TfrmPessoas.h"
#include "TfrmProdutos.h"
#include "TfrmSetores.h"
#include "reports/ui/RegisterPrintouts.h"
#include "reports/ui/TfrmRelatorio.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

namespace {

template <typename Window> void attach(TfrmPrincipal &principal, const char *menu, const char *windowClass)
{
    principal.setCommand(QString::fromLatin1(menu), [&principal, windowClass] {
        principal.MostraForm(QString::fromLatin1(windowClass), [&principal] { return new Window(principal); });
    });
}

// F2 in a report window's company, product and person fields opens the register's search window;
// its choice comes back through RetornoPesq ("" when closed without one).
template <typename Search> std::function<QString()> search(TfrmPrincipal &principal, const char *windowClass)
{
    return [&principal, windowClass] {
        principal.MostraForm(
            QString::fromLatin1(windowClass), [&principal] { return new Search(principal); }, true);
        return principal.RetornoPesq;
    };
}

} // namespace

void RegisterMenu::install(TfrmPrincipal &principal)
{
    attach<TfrmPessoas>(principal, "ClienteseFornecedores1", "TfrmPessoas");
    attach<TfrmEmpresa>(principal, "Empresa1", "TfrmEmpresa");
    attach<TfrmProdutos>(principal, "Produtos2", "TfrmProdutos");
    attach<TfrmGrupos>(principal, "Grupos1", "TfrmGrupos");
    attach<TfrmSetores>(principal, "Setores1", "TfrmSetores");

    reports::TfrmRelatorio::Searches &searches = reports::TfrmRelatorio::searches();
    searches.empresa = search<TfrmPesqEmp>(principal, "TfrmPesqEmp");
    searches.produto = search<TfrmPesqProd>(principal, "TfrmPesqProd");
    searches.pessoa = search<TfrmPesqPessoas>(principal, "TfrmPesqPessoas");

    using reports::RegisterPrintouts;
    RegisterWindow::setPrintHandler(QStringLiteral("TfrmProdutos"), [](RegisterWindow &w, bool preview) {
        RegisterPrintouts::produtos(w.dados(), preview);
    });
    RegisterWindow::setPrintHandler(QStringLiteral("TfrmPessoas"), [](RegisterWindow &w, bool preview) {
        RegisterPrintouts::pessoas(w.dados(), preview, &w);
    });
    // Groups and sectors only ever go to the preview.
    RegisterWindow::setPrintHandler(QStringLiteral("TfrmGrupos"),
                                    [](RegisterWindow &w, bool) { RegisterPrintouts::grupos(w.dados()); });
    RegisterWindow::setPrintHandler(QStringLiteral("TfrmSetores"),
                                    [](RegisterWindow &w, bool) { RegisterPrintouts::setores(w.dados()); });
}

} // namespace armavelo
