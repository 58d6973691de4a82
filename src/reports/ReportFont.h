#pragma once

#include <QString>

namespace armavelo::reports {

// A font as the layout describes it; kept apart from QFont so laying out needs no font database.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont &other) const = default;
};

} // namespace armavelo::reports
