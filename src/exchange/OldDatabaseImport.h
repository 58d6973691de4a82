#pragma once

#include "ImportProgress.h"
#include "OpeningBalances.h"
#include "StagingCopy.h"
#include "TableSource.h"

#include <QString>
#include <QStringList>

#include <memory>

#include "app/LegacyMovementConversion.h"

namespace armavelo {

class ScratchFolder;

// An old platform's database becomes a new store of the program: the Access file Dados.mdb (or the
// dados.mdb inside an old backup container) is read, copied into a staging file, upgraded there by
// the ladder to 5.0.0.0 and moved into destino/Dados.mdb with the stock rebuilt from its ledger.
// The new store is built in a scratch folder and takes its name only when whole; a failure or a
// cancellation leaves the destination folder without a database. Questions are the caller's.
class OldDatabaseImport
{
public:
    struct Report
    {
        QString versionFound;          // Versao as the old file holds it
        QStringList stepsRun;          // the versions the ladder went through
        QList<TableCount> staged;      // rows read from the old file, per table
        QList<TableCount> transferred; // rows written to the new store, per table
        // Products whose old figures needed an opening movement (or differ in cost only).
        QList<OpeningBalances::Opening> openings;
        // Old single-table movement rows that did not become movements, with the reason.
        QList<LegacyMovementConversion::Skipped> notImported;
        // The conversion stopped at a row naming a product, person or company the file lacks.
        bool orphansFound = false;
    };

    // Leave out (and list) old movement rows whose product, person or company was deleted in the
    // old file, instead of refusing the import.
    void setSkipOrphans(bool skip) { m_skipOrphans = skip; }

    void setProgress(ImportProgress progress) { m_progress = std::move(progress); }
    // `source` is an Access file or a backup container; false with errorString() set on failure.
    bool run(const QString &source, const QString &destino);
    // The same from an old database already open (the file reader, or tables built in memory).
    bool run(const TableSource &source, const QString &destino);

    const Report &report() const { return m_report; }
    QString errorString() const { return m_error; }
    // What the import did beyond copying: the products that needed an opening balance and the old
    // movement rows not imported, one line each (empty when there is nothing to say).
    static QStringList summary(const Report &report);
    // Where an old program's database (or its backup) goes instead of a restore.
    static QString oldBackupPointer()
    {
        return QStringLiteral("Ele contém um banco de dados do programa antigo (Access): para usá-lo, transforme-o "
                              "em um banco novo com \"armavelo-cli importar-access\" ou com \"Importar banco "
                              "antigo...\" na configuração do banco de dados.");
    }
    // Whether `file` begins like a database of this program (SQLite).
    static bool isProgramDatabase(const QString &file);
    // Whether `file` begins like an Access database (otherwise it is taken for a backup container).
    static bool isAccessFile(const QString &file);

private:
    bool fail(const QString &message);
    // Clears the last run; false when `destino` holds a database or `work` could not be made.
    bool start(const QString &destino, const ScratchFolder *work);
    static std::unique_ptr<ScratchFolder> workFolder(const QString &destino);
    QString extractFromBackup(const QString &container, const QString &folder);

    ImportProgress m_progress;
    bool m_skipOrphans = false;
    Report m_report;
    QString m_error;
};

} // namespace armavelo
