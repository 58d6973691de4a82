#pragma once

namespace armavelo {
class WindowHost;
}

namespace armavelo::reports {

// Attaches every report of the table that has a main-menu entry: the entry opens the report's
// generic window once (a second command brings it to the front).
class ReportMenu
{
public:
    static void install(WindowHost &host);
};

} // namespace armavelo::reports
