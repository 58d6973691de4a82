#pragma once

#include "ReportDocument.h"

#include <QList>

namespace armavelo {
class Database;
}

namespace armavelo::reports {

class CompanyHeader;

// The printouts of a stocktake: the count sheet (the scope's products with unit, location and a
// blank column to write the count; the system's quantity only when asked, so counters count
// blind), the differences (system, counted, difference and its value at the average cost, with
// the totals of surpluses, shortages and net to the cent) and the history of counts. Their
// figures come from Stocktake, computed from the ledger at the count's moment, so they are
// printouts over rows in memory rather than statements. A count that does not exist throws
// DatabaseError.
class StocktakeReport
{
public:
    // `porDescricao`: the sheet in description order instead of reference order.
    static ReportDocument folha(Database &db, const CompanyHeader &header, int inventario, bool comSistema,
                                bool porDescricao = false);
    static ReportDocument diferencas(Database &db, const CompanyHeader &header, int inventario);
    static ReportDocument historico(Database &db, const CompanyHeader &header);
};

} // namespace armavelo::reports
