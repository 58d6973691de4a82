/*
 * Decides from the program folder alone whether this copy is installed, and derives every file
 * location from that one flag. The constructor computes m_installed once. dataDir, configPath and
 * defaultDatabaseFolder each switch between a path beside the executable and a system-wide or
 * per-user location.
 */
#include "InstallLayout.h"

#include "ProgramInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace armavelo {

namespace {
// Relative to the program folder, so /usr/bin leads to /usr/share/armavelo.
const QString kShareFolder = QStringLiteral("../share/armavelo");
}

InstallLayout::InstallLayout(const QString &programDir) : m_programDir(QDir::cleanPath(programDir))
{
    const QDir dir(m_programDir);
    // Both tests are needed: a portable copy that merely sits in a folder called "bin" stays
    // portable unless share/armavelo exists beside that folder.
    m_installed = dir.dirName() == QLatin1String("bin") && QFileInfo(dir.filePath(kShareFolder)).isDir();
}

InstallLayout InstallLayout::current()
{
    return InstallLayout(ProgramInfo::programDir());
}

QString InstallLayout::dataDir() const
{
    // cleanPath resolves the "..": "/usr/bin/../share/armavelo" becomes "/usr/share/armavelo".
    return m_installed ? QDir::cleanPath(QDir(m_programDir).filePath(kShareFolder)) : m_programDir;
}

QString InstallLayout::manualPath() const
{
    return QDir(dataDir()).filePath(QStringLiteral("ajuda/index.html"));
}

QString InstallLayout::configPath() const
{
    if (!m_installed)
        return QDir(m_programDir).filePath(QStringLiteral("armavelo.conf"));
    // The file QSettings would use for this organisation and application in the user's scope.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           organizationName() + QLatin1Char('/') + ProgramInfo::shortName() + QStringLiteral(".conf");
}

QString InstallLayout::defaultDatabaseFolder() const
{
    if (!m_installed)
        return QDir(m_programDir).filePath(QStringLiteral("Dados"));
    // The per-user data location, so each user of an installed program gets a separate default
    // database folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           ProgramInfo::shortName() + QStringLiteral("/Dados");
}

} // namespace armavelo
