#pragma once

#include <QString>

#include <functional>

namespace armavelo {

// Backs up the database file into "Armavelo.bkp" and brings it back, safely while the program
// has the database open (for instance from a scheduled job).
//
// The backup packs a snapshot taken with SQLite's online backup, never the live file, so it
// holds one consistent state. The restore unpacks and checks the database first, then copies it
// into the live file through SQLite as well: the program's open connection sees the restored
// data, and a journal left beside the old file cannot be replayed onto the new one. Only when
// the live file is missing or is no database at all is it replaced by a rename.
class DatabaseBackup
{
public:
    static const QString containerName; // "Armavelo.bkp"
    static const QString databaseName;  // "Dados.mdb"

    using ProgressHandler = std::function<void(const QString &fileName, int percent)>;
    void setOnProgress(ProgressHandler handler) { m_onProgress = std::move(handler); }

    // Writes destinationFolder/Armavelo.bkp; an earlier container there is replaced only once
    // the new one is whole.
    bool backup(const QString &databaseFolder, const QString &destinationFolder);
    // Restores the database of sourceFolder/Armavelo.bkp into databaseFolder.
    bool restore(const QString &sourceFolder, const QString &databaseFolder);

    // Portuguese, for the user, after a failed run.
    QString errorString() const { return m_error; }
    QString containerPath() const { return m_containerPath; }
    QString databasePath() const { return m_databasePath; }

private:
    bool fail(const QString &text);
    bool replaceDatabase(const QString &restored);

    ProgressHandler m_onProgress;
    QString m_error;
    QString m_containerPath;
    QString m_databasePath;
};

} // namespace armavelo
