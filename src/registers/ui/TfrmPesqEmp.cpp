/*
 * Company search: two live text filters feed CompanySearch, and the chosen row hands back its
 * Empresa_ID.
 */
#include "TfrmPesqEmp.h"

#include "registers/CompanySearch.h"

#include <QLineEdit>

namespace armavelo {

TfrmPesqEmp::TfrmPesqEmp(WindowHost &host, QWidget *parent)
    : SearchWindow(host, "frmPesqEmp", QStringLiteral("Pesquisa de Empresas"), parent)
{
    // Both filters are live, so each keystroke in either field runs the search again.
    m_razaoSocial = addFiltro(0, 0, "txtRazaoSocial", QStringLiteral("Razão Social"), true);
    m_fantasia = addFiltro(0, 1, "txtFantasia", QStringLiteral("Fantasia"), true);
    setChave(QStringLiteral("Empresa_ID"));
    setColunas({{QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social")},
                {QStringLiteral("Fantasia"), QStringLiteral("Fantasia")}});
}

SqlStatement TfrmPesqEmp::composicao() const
{
    return CompanySearch{m_razaoSocial->text(), m_fantasia->text()}.statement();
}

} // namespace armavelo
