#include "WindowWiring.h"

#include "app/ui/WindowHost.h"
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

namespace armavelo {

namespace {

// F2 in a report window's company, product and person fields opens the register's search window;
// its choice comes back as text ("" when closed without one).
template <typename Search> std::function<QString()> search(WindowHost &host, const char *windowClass)
{
    return [&host, windowClass] {
        const std::optional<SearchChoice> chosen =
            host.escolhe(QString::fromLatin1(windowClass), [&host] { return new Search(host); });
        return chosen ? QString::number(chosen->key) : QString();
    };
}

} // namespace

void WindowWiring::install(WindowHost &host)
{
    reports::TfrmRelatorio::Searches &searches = reports::TfrmRelatorio::searches();
    searches.empresa = search<TfrmPesqEmp>(host, "TfrmPesqEmp");
    searches.produto = search<TfrmPesqProd>(host, "TfrmPesqProd");
    searches.pessoa = search<TfrmPesqPessoas>(host, "TfrmPesqPessoas");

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
    MovementPrinting::installStocktake(&reports::MovementPrintouts::inventario);
}

} // namespace armavelo
