#pragma once

#include "ReportDocument.h"

#include <QVariant>

namespace armavelo {
class Session;
}

namespace armavelo::reports {

// The order sheet of a movement ("Impressão de Pedido"): the company header, the movement's date,
// time, party and requisition, one row per line in product order and the totals.
class OrderSheetReport
{
public:
    static const QString documentName; // "Impressão de Pedido"

    // `empresa`: the company chosen in the window, which becomes the header's company (null: the
    // header's company stays as it is). A movement that does not exist throws DatabaseError.
    static ReportDocument run(Session &dados, int movimento, const QVariant &empresa = QVariant());
};

} // namespace armavelo::reports
