/*
 * Builds a printout's header, first making a valid chosen company the session's filter when
 * several companies exist.
 */
#include "PrintoutCompany.h"

#include "app/Session.h"

namespace armavelo::reports {

CompanyHeader PrintoutCompany::header(Session &dados, const QVariant &chosen)
{
    if (chosen.isValid() && !chosen.isNull() && dados.QuantidadeEmpresas() > 1)
        dados.filtroEmpresa = chosen.toInt();
    return CompanyHeader::read(dados.Conexao, dados.filtroEmpresa);
}

} // namespace armavelo::reports
