#pragma once

#include "ImportProgress.h"
#include "OpeningBalances.h"
#include "StagingCopy.h"

#include <QDate>

namespace armavelo {

class Database;

// Moves an old database, once the upgrade ladder has brought its staging copy to 5.0.0.0, into a new
// store of the program, then rebuilds every product's balance and average cost from the converted
// ledger — all in one transaction of the store, so a failure leaves it as the creator made it.
//
// Every table of the current layout is copied column by column (the columns both sides have),
// values converted to the store's types. The store's own reference rows stay: states and
// municipalities of the old file are added where their numbers are missing; its users with their
// rights rows, settings and printout marks replace the creator's. Versao keeps the current version,
// and the legacy single-table movements (already converted) stay in the staging copy. A product
// whose old balance or cost differs from what its converted lines give gets an opening movement
// (OpeningBalances) before the rebuild, so the new store shows the old figures.
class StoreTransfer
{
public:
    struct Result
    {
        QList<TableCount> counts;
        QList<OpeningBalances::Opening> openings;
    };
    static Result transfer(Database &staging, Database &store, const ImportProgress &progress = {},
                           const QDate &importDate = QDate::currentDate());
};

} // namespace armavelo
