#pragma once

#include "app/DatabaseLocation.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace armavelo {

// Backs up the database file into "Armavelo.bkp" and brings it back, safely while the program
// has the database open (for instance from a scheduled job) and after a crash.
//
// The backup packs a snapshot taken with SQLite's online backup, never the live file, so it holds
// one consistent state (a journal a crashed writer left is rolled back first). The restore unpacks
// the container and copies its database into the live file through SQLite as well, inside the live
// file's own write lock: the program's open connection sees the restored data, a journal beside
// the old file is rolled back before and cannot be replayed onto the new one, and when another
// workstation holds the file the restore refuses instead of replacing it under its feet. Neither
// replaces anything with a file that is not an intact database of the program.
//
// With a server the container holds the same file: the server's rows read in one repeatable-read
// transaction into a new SQLite file of the program's layout; a restore onto a server empties its
// tables and loads the file's rows in one transaction (DatabaseSnapshot has one form per engine).
//
// Temporary copies live in a scratch folder beside the database (a server's: beside the
// container), or in the system's temporary folder when that is the only place one can be made;
// the next run removes what a killed one left. The destination of a backup needs room for the
// container only; a failed copy says how much room it needed.
class DatabaseBackup
{
public:
    static const QString containerName; // "Armavelo.bkp"
    static const QString databaseName;  // "Dados.mdb"

    using ProgressHandler = std::function<void(const QString &fileName, int percent)>;
    void setOnProgress(ProgressHandler handler) { m_onProgress = std::move(handler); }
    // Asked when a restore needs the next volume (`volume`, the file looked for); false stops the
    // restore, true looks again. Without one a missing volume ends the restore.
    using NeedDiskHandler = std::function<bool(int disk, const QString &volume)>;
    void setOnNeedDisk(NeedDiskHandler handler) { m_onNeedDisk = std::move(handler); }

    // Writes destinationFolder/Armavelo.bkp of the database at `database` (a folder's file or a
    // server); an earlier container there is replaced only once the new one is whole.
    bool backup(const DatabaseLocation &database, const QString &destinationFolder);
    // Restores the database of sourceFolder/Armavelo.bkp into `database`, through
    // DatabaseReplacement (checked first, the earlier database kept as Dados.anterior.mdb).
    bool restore(const QString &sourceFolder, const DatabaseLocation &database);

    // The container a restore from `sourceFolder` would read (its name as spelled there, empty
    // when there is none) and the date its database was stored with (invalid when the container
    // cannot be read or a later volume would be needed): what the window names before it asks.
    struct Stored
    {
        QString container;
        QDateTime date;
    };
    static Stored stored(const QString &sourceFolder);

    // Portuguese, for the user, after a failed run.
    QString errorString() const { return m_error; }
    // Portuguese, something the user should know after a run (the database file renamed).
    QString notice() const { return m_notice; }
    QString containerPath() const { return m_containerPath; }
    QString databasePath() const { return m_databasePath; }
    // Where a restore kept the database it replaced; empty when there was none.
    QString previousPath() const { return m_previousPath; }

private:
    bool fail(const QString &text);
    bool locateDatabase(const QString &databaseFolder);

    ProgressHandler m_onProgress;
    NeedDiskHandler m_onNeedDisk;
    QString m_error;
    QString m_notice;
    QString m_containerPath;
    QString m_databasePath;
    QString m_previousPath;
};

} // namespace armavelo
