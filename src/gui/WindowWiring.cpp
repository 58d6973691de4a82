#include "WindowWiring.h"

#include "movements/CompanyDeletion.h"
#include "movements/CompanyStock.h"
#include "movements/ui/MovementPrinting.h"
#include "registers/ui/RegisterWindow.h"
#include "registers/ui/TfrmPesqEmp.h"
#include "registers/ui/TfrmPesqPessoas.h"
#include "registers/ui/TfrmPesqProd.h"
#include "registers/ui/TfrmProdutos.h"
#include "reports/ui/MovementPrintouts.h"
#include "reports/ui/RegisterPrintouts.h"
#include "reports/ui/TfrmRelatorio.h"
#include "shell/ui/TfrmPrincipal.h"

namespace armavelo {

namespace {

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

void WindowWiring::install(TfrmPrincipal &principal)
{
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

    // What the registers show or do with the movements: stock per company, deleting a company.
    RegisterWindow::setDeleteHandler(QStringLiteral("TfrmEmpresa"), &CompanyDeletion::exclui);
    TfrmProdutos::setEstoquePorEmpresa(CompanyStock::estoquePorEmpresaSql());

    MovementPrinting::install(&reports::MovementPrintouts::protocolo, &reports::MovementPrintouts::pedido);
}

} // namespace armavelo
