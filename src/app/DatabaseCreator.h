#pragma once

#include <QString>

namespace armavelo {

// Makes a new, empty database file with the current layout and its reference data: the states,
// the municipalities (5583 is "Não informado"), one row each of Configuracoes, Versao and
// Controle, and the first user. There is no built-in user.
class DatabaseCreator
{
public:
    static QString databaseFileName() { return QStringLiteral("Dados.mdb"); }
    // Whether `folder` holds a database file.
    static bool existsIn(const QString &folder);
    // "Dados" beside the program: where a database is looked for when no file names one.
    static QString defaultFolder();

    // Creates `folder` when needed and `folder`/Dados.mdb, which must not exist yet.
    // `userName` must pass CredentialRule::checkName; `passwordHash` is the stored form of the first
    // user's password, which the caller checked with CredentialRule::checkPassword before hashing.
    static bool create(const QString &folder, const QString &userName, const QString &passwordHash, QString *error);
};

} // namespace armavelo
