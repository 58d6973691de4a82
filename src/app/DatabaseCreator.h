#pragma once

#include "DatabaseLocation.h"

#include <QString>

namespace armavelo {

class Database;

// Makes a new, empty database file with the current layout and its reference data: the states,
// the municipalities (5583 is "Não informado"), one row each of Configuracoes, Versao and
// Controle, and the first user. There is no built-in user. Also the one place that knows what the
// database file is called, where it is looked for and what makes a file a database of the program.
class DatabaseCreator
{
public:
    static QString databaseFileName() { return QStringLiteral("Dados.mdb"); }
    // Whether `folder` holds the database: Dados.mdb, or a lone file of that name in another case
    // (see adoptLegacyName).
    static bool existsIn(const QString &folder);
    // Where a database is looked for when no file names one, and the first folder proposed:
    // "Dados" beside a portable program, the user's data folder for an installed one (InstallLayout).
    static QString defaultFolder();

    // The program's database is Dados.mdb. A folder holding instead one file of that name in
    // another case ("dados.mdb", as backups of the earlier edition restore it) has it renamed to
    // Dados.mdb, once, after rolling back a journal a crashed writer left beside it; `notice` then
    // says so (and stays empty otherwise). False, with `error` set, when the folder holds several
    // such files or the rename fails.
    static bool adoptLegacyName(const QString &folder, QString *notice, QString *error);

    // Whether `file` is an intact database of the program: it opens, passes the engine's
    // integrity check and has its Versao row. `error` (Portuguese) names the file as `shownName`.
    static bool verify(const QString &file, const QString &shownName, QString *error);
    // The same for the database at `location` (a server: it answers and has the Versao row).
    static bool verify(const DatabaseLocation &location, const QString &shownName, QString *error);

    // Creates `folder` when needed and `folder`/Dados.mdb, which must not exist yet. The file is
    // built in a scratch folder of its own and moved into place when complete; a journal or a
    // half-made Dados.mdb.novo found in `folder` is reported, never used or removed.
    // `userName` must pass CredentialRule::checkName; `passwordHash` is the stored form of the first
    // user's password, which the caller checked with CredentialRule::checkPassword before hashing.
    static bool create(const QString &folder, const QString &userName, const QString &passwordHash, QString *error);
    // The same layout and reference data in the empty database of a PostgreSQL server, in one
    // transaction; refuses a database that already holds tables.
    static bool createOnServer(const DatabaseLocation &server, const QString &userName, const QString &passwordHash,
                               QString *error);

    // A folder its group may write is shared by that group's users, and so is a database file made
    // for it: `file` (which may still sit in a scratch folder) gets read and write for the group when
    // `folder` has group write. Elsewhere the file keeps the creator's umask. Every path that puts a
    // new database into a folder (creation, import of an old database, restore) goes through it.
    static void shareWithFolderGroup(const QString &folder, const QString &file);

private:
    static bool verifyOpen(Database &db, bool opened, QString problem, const QString &shownName, QString *error);
};

} // namespace armavelo
