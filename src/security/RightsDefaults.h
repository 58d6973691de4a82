#pragma once

#include <QString>

namespace armavelo {

// What a user may do before anyone says otherwise. Every entry of the main menu starts shown and
// working, except those whose rights start off: a new user's row for them is hidden and off, and a
// user without a row lacks them (who changed what is for whom the owner allows it).
class RightsDefaults
{
public:
    static bool startsOff(const QString &menu);
};

} // namespace armavelo
