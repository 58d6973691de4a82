#pragma once

#include "ReportDocument.h"

namespace armavelo {
class TDados;
}

namespace armavelo::reports {

// The plain lists of groups and of sectors: title, one column of names, no company header.
class NameListReport
{
public:
    enum class Kind { Grupos, Setores };
    static ReportDocument run(TDados &dados, Kind kind);
};

} // namespace armavelo::reports
