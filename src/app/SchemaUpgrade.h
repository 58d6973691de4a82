#pragma once

#include <QString>

namespace armavelo {

class StartupUi;
class Database;

// Brings a database of an older release to the current layout, step by step.
class SchemaUpgrade
{
public:
    static constexpr int currentVersionNumber = 5500;
    // The layout version a Versao row names ("5.0.0.0" is 5000), as the upgrade compares them.
    static int versionNumber(const QString &versao);
    // Runs the upgrade ladder on a database whose Versao row says `version`, when below the current version (the splash
    // tells of the long step). True when the database is now at the current layout; on failure the engine's message was
    // shown and the steps committed before the failed one stay.
    static bool run(Database &db, int version, StartupUi &ui);
};

} // namespace armavelo
