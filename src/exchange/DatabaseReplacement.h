#pragma once

#include "app/DatabaseLocation.h"

#include <QString>

namespace armavelo {

// The one way a restored database takes the place of the live one, for the backup window and the
// command-line tool alike. First the candidate is checked: it must pass the engine's integrity
// check, hold its Versao row and have a layout no newer than this program's; otherwise nothing
// changes. Then the live database (when there is one) is kept as Dados.anterior.mdb beside it,
// so a restore can be undone by hand; a live file that is damaged (cut short) is kept byte for
// byte. Only then is the candidate copied in: into the live file under that file's own write lock
// (a damaged one is written anew), or into a server's tables in one transaction
// (DatabaseSnapshot). The Dados.anterior.mdb of an earlier restore is set aside (with the suffix
// ".guardado") until the restore has committed and put back when it fails, so a refused restore
// loses no undo copy.
class DatabaseReplacement
{
public:
    static const QString previousName;      // "Dados.anterior.mdb"
    static const QString invalidBackupText; // the refusal shown to the user
    static const QString setAsideSuffix;    // ".guardado"

    // Whether `candidate` may take the place of the database: it opens, passes the integrity check,
    // is no newer than this program, has the program's tables and every ledger line belongs to a
    // movement and a product that exist. `detail` (Portuguese) says why not.
    static bool isUsable(const QString &candidate, QString *detail);

    // `previousFolder` receives Dados.anterior.mdb: the database's own folder for a file, any
    // folder the caller chooses for a server.
    bool replace(const QString &candidate, const DatabaseLocation &live, const QString &previousFolder);

    // Portuguese, after a failed replace().
    QString errorString() const { return m_error; }
    // Where the earlier database was kept; empty when there was none.
    QString previousPath() const { return m_previousPath; }

private:
    bool fail(const QString &text);
    bool keepPrevious(const DatabaseLocation &live, const QString &previousFolder);
    // Removes the new copy and puts back the one set aside (after a failed restore).
    void putBackPrevious(const QString &previous);

    QString m_error;
    QString m_previousPath;
    QString m_setAside; // the earlier restore's copy while this one runs
};

} // namespace armavelo
