#pragma once

#include <QString>

namespace armavelo {

// Says in Portuguese why an operation of the operating system failed, from its error number: the
// common cases (disk full, no permission, read-only disk, missing folder) in the user's words,
// anything else in the system's own text.
class SystemError
{
public:
    static QString reason(int errorNumber);
};

} // namespace armavelo
