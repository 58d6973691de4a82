#pragma once

#include "reports/CompanyHeader.h"

#include <QVariant>

namespace armavelo {
class Session;
}

namespace armavelo::reports {

// The company block of a printout started from a window. With more than one company, a company
// chosen for a printout stays for later printouts that choose none; without any choice the header
// is the first company's.
class PrintoutCompany
{
public:
    static CompanyHeader header(Session &dados, const QVariant &chosen = {});
};

} // namespace armavelo::reports
