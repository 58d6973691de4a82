/*
 * Answers the program's version from the ARMAVELO_VERSION build macro and its folder, which
 * setProgramDir overrides until set back to empty.
 */
#include "ProgramInfo.h"

#include <QCoreApplication>

namespace armavelo {

namespace {
QString g_programDir;
}

QString ProgramInfo::fileVersion()
{
    return QStringLiteral(ARMAVELO_VERSION);
}

QString ProgramInfo::programDir()
{
    return g_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_programDir;
}

void ProgramInfo::setProgramDir(const QString &dir)
{
    g_programDir = dir;
}

} // namespace armavelo
