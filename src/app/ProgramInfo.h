#pragma once

#include <QString>

namespace armavelo {

// Facts about the running program: its version and the folder it runs from.
class ProgramInfo
{
public:
    // The file version text, four numbers ("5.2.3.0").
    static QString fileVersion();
    static QString shortName() { return QStringLiteral("Armavelo"); }
    // The folder of the executable; tests may point it elsewhere.
    static QString programDir();
    static void setProgramDir(const QString &dir);
};

} // namespace armavelo
