/*
 * Builds the company search query on Empresa. The always-true first WHERE line lets each non-empty
 * name filter start with AND.
 */
#include "CompanySearch.h"

namespace armavelo {

SqlStatement CompanySearch::statement() const
{
    SqlStatement s;
    s.line(QStringLiteral("SELECT * FROM Empresa"));
    s.line(QStringLiteral("WHERE Empresa_ID IS NOT NULL"));
    if (!razaoSocial.isEmpty())
        s.like(QStringLiteral("AND RazaoSocial LIKE "), razaoSocial);
    if (!fantasia.isEmpty())
        s.like(QStringLiteral("AND Fantasia LIKE "), fantasia);
    return s;
}

} // namespace armavelo
