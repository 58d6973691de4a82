#pragma once

#include <QString>

namespace armavelo {

// One product's stock per company, as the product window lists it: entries, exits and returns
// summed per company, and the balance they give; quotes do not count. The product window gets the
// statement installed from above (TfrmProdutos::setEstoquePorEmpresa).
class CompanyStock
{
public:
    // The statement (parameter :Prod): one row per company, in Empresa_ID order, with RazaoSocial,
    // Entrada, Saida, Devolucao (null without lines) and Estoque.
    static QString estoquePorEmpresaSql();
};

} // namespace armavelo
