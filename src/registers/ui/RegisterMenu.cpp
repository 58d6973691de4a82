#include "RegisterMenu.h"

#include "TfrmEmpresa.h"
#include "TfrmGrupos.h"
#include "TfrmPesqEmp.h"
#include "TfrmPesqPessoas.h"
#include "TfrmPesqProd.h"
#include "TfrmPessoas.h"
#include "TfrmProdutos.h"
#include "TfrmSetores.h"
#include "app/ui/WindowHost.h"
#include "reports/ui/RegisterPrintouts.h"
#include "reports/ui/TfrmRelatorio.h"

namespace armavelo {

namespace {

template <typename Window> void attach(WindowHost &host, const char *menu, const char *windowClass)
{
    host.setCommand(QString::fromLatin1(menu), [&host, windowClass] {
        host.MostraForm(QString::fromLatin1(windowClass), [&host] { return new Window(host); });
    });
}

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

void RegisterMenu::install(WindowHost &host)
{
    attach<TfrmPessoas>(host, "ClienteseFornecedores1", "TfrmPessoas");
    attach<TfrmEmpresa>(host, "Empresa1", "TfrmEmpresa");
    attach<TfrmProdutos>(host, "Produtos2", "TfrmProdutos");
    attach<TfrmGrupos>(host, "Grupos1", "TfrmGrupos");
    attach<TfrmSetores>(host, "Setores1", "TfrmSetores");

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
}

} // namespace armavelo
