#pragma once

#include "app/SqlStatement.h"

#include <QString>

namespace armavelo {

// The filters of the company search window: legal and trade name, each matching by prefix.
struct CompanySearch
{
    QString razaoSocial;
    QString fantasia;

    SqlStatement statement() const;
};

} // namespace armavelo
