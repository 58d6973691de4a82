#include "PrintoutCompany.h"

#include "app/TDados.h"

namespace armavelo::reports {

CompanyHeader PrintoutCompany::header(TDados &dados, const QVariant &chosen)
{
    if (chosen.isValid() && !chosen.isNull() && dados.QuantidadeEmpresas() > 1)
        dados.filtroEmpresa = chosen.toInt();
    return CompanyHeader::read(dados.Conexao, dados.filtroEmpresa);
}

} // namespace armavelo::reports
