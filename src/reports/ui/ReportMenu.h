#pragma once

namespace armavelo {
class TfrmPrincipal;
}

namespace armavelo::reports {

// Attaches every report of the table that has a main-menu entry: the entry opens the report's
// generic window once (a second command brings it to the front).
class ReportMenu
{
public:
    static void install(TfrmPrincipal &principal);
};

} // namespace armavelo::reports
