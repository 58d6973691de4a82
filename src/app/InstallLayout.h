#pragma once

#include <QString>

namespace armavelo {

// Where the program keeps its files. One rule decides: a program in a folder named "bin" with
// "share/armavelo" beside that folder (the layout `cmake --install` and the Debian package make,
// /usr/bin and /usr/share/armavelo) is installed for the whole computer; any other folder is a
// portable copy. An installed program keeps the settings of each user in Qt's standard place
// (~/.config/Tavromelix Sistemas/Armavelo.conf), proposes ~/.local/share/Armavelo/Dados for the
// database, reads its manual from share/armavelo and never replaces itself (the package manager
// does). A portable copy keeps everything beside the executables and updates itself.
class InstallLayout
{
public:
    explicit InstallLayout(const QString &programDir);
    // The running program's layout (ProgramInfo::programDir()).
    static InstallLayout current();

    bool installed() const { return m_installed; }
    QString programDir() const { return m_programDir; }
    // Read-only files that come with the program: share/armavelo, or the program folder.
    QString dataDir() const;
    // The HTML manual F1 opens.
    QString manualPath() const;
    // The settings file of this user (installed) or of this copy (portable: armavelo.conf).
    QString configPath() const;
    // The database folder proposed when there is none yet.
    QString defaultDatabaseFolder() const;
    // Whether the update check may replace the program's files; an installed program never does.
    bool replacesItself() const { return !m_installed; }

    static QString organizationName() { return QStringLiteral("Tavromelix Sistemas"); }

private:
    QString m_programDir;
    bool m_installed = false;
};

} // namespace armavelo
