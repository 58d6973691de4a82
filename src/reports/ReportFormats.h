#pragma once

#include <QString>

namespace armavelo {
class Session;
}

namespace armavelo::reports {

// The one display rule for the numbers of the reports: thousands grouped, Brazilian separators and a
// fixed number of decimals, so that no figure prints as the binary remainder of a sum.
class ReportFormats
{
public:
    // Quantities: two decimals.
    static const QString quantity;
    // Money values and totals: two decimals.
    static const QString money;
    // Unit prices and costs: the configured number of decimals.
    static QString price(int decimals);
    static QString price(Session &dados);
    // The configured number of decimals, read from the settings table (0 without a row).
    static int decimals(Session &dados);
};

} // namespace armavelo::reports
