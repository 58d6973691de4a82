#pragma once

#include "ReportDocument.h"

#include <QVariant>

namespace armavelo {
class Database;
}

namespace armavelo::reports {

class CompanyHeader;

// The order sheet of a movement ("Impressão de Pedido"): the company header, the movement's date,
// time, party and requisition, one row per line in product order and the totals.
class OrderSheetReport
{
public:
    static const QString documentName; // "Impressão de Pedido"

    // `header`: the company the caller chose for the printout. A movement that does not exist
    // throws DatabaseError.
    static ReportDocument run(const Database &db, const CompanyHeader &header, int movimento);
};

} // namespace armavelo::reports
