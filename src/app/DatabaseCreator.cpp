/*
 * Builds and recognises the program's database. create checks the user name, adopts a file named
 * in another case, and refuses an existing database or a stray journal or .novo file. It then
 * builds the file in a scratch folder in one transaction and renames it into place. createOnServer
 * fills an empty server database with the same data. verify opens a file or location, runs the
 * dialect's integrity check and requires a Versao row. adoptLegacyName lets the engine apply any
 * journal left beside a differently cased file before renaming that file.
 */
#include "DatabaseCreator.h"

#include "CredentialRule.h"
#include "Database.h"
#include "InstallLayout.h"
#include "SchemaDefinition.h"
#include "ScratchFolder.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace armavelo {

namespace {

// Reads a resource as UTF-8. The first line (the header) and blank lines are skipped, and fields
// are split on ';' with no quoting. A missing resource throws DatabaseError, which ends the
// caller's transaction without a commit.
QList<QStringList> readCsv(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DatabaseError(QStringLiteral("Dados de referência ausentes: %1").arg(resource));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QList<QStringList> rows;
    in.readLine(); // header
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty())
            rows << line.split(QLatin1Char(';'));
    }
    return rows;
}

QVariant intOrNull(const QString &text)
{
    // An empty field becomes a null QVariant, so the column gets NULL rather than 0.
    return text.isEmpty() ? QVariant() : QVariant(text.toInt());
}

void fill(Database &db, const QString &userName, const QString &passwordHash)
{
    // The tables must exist before the inserts. Each reference insert is prepared once and
    // executed once per CSV row.
    db.createSchema();
    QSqlQuery uf = db.query();
    uf.prepare(QStringLiteral("INSERT INTO UFs (UF_ID, Sigla) VALUES (:ID, :Sigla)"));
    for (const auto &row : readCsv(QStringLiteral(":/reference/ufs.csv")))
        db.execPrepared(uf, {{"ID", row.at(0).toInt()}, {"Sigla", row.at(1)}});
    QSqlQuery city = db.query();
    city.prepare(QStringLiteral("INSERT INTO Municipios (Municipio_ID, Nome, UF_ID) VALUES (:ID, :Nome, :UF)"));
    for (const auto &row : readCsv(QStringLiteral(":/reference/municipios.csv")))
        db.execPrepared(city, {{"ID", row.at(0).toInt()}, {"Nome", row.at(1)}, {"UF", intOrNull(row.at(2))}});
    db.exec(QStringLiteral("INSERT INTO Configuracoes (CasasDecimais, QtdCopiasProtocoloSaida) VALUES (2, 1)"));
    db.exec(QStringLiteral("INSERT INTO Versao (Versao, DataSite) VALUES (:Versao, NULL)"),
            {{"Versao", SchemaDefinition::currentVersion}});
    db.exec(QStringLiteral("INSERT INTO Controle (Entrada, Saida) VALUES (0, 0)"));
    db.exec(QStringLiteral("INSERT INTO Usuarios (Usuario, Senha) VALUES (:Usuario, :Senha)"),
            {{"Usuario", userName}, {"Senha", passwordHash}});
}

// Files of the database's name in another case ("dados.mdb", "DADOS.MDB"), Dados.mdb itself left out.
QStringList otherSpellings(const QString &folder)
{
    QStringList found;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The exact name is left out and any case-insensitive match is kept. Example: a folder holding
    // Dados.mdb, dados.mdb and DADOS.MDB yields the last two.
    for (const QString &file : files) {
        if (file != DatabaseCreator::databaseFileName() &&
            file.compare(DatabaseCreator::databaseFileName(), Qt::CaseInsensitive) == 0)
            found << file;
    }
    return found;
}

// A journal beside `database`: a crashed writer's, which the engine rolls into whatever file then
// carries that name.
QString journalOf(const QString &database)
{
    // The -journal name is checked before -wal, and the first one found is returned.
    for (const char *suffix : {"-journal", "-wal"}) {
        const QString journal = database + QLatin1String(suffix);
        if (QFileInfo::exists(journal))
            return journal;
    }
    return {};
}

} // namespace

bool DatabaseCreator::existsIn(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // True for the exact name, or for exactly one other spelling. Two or more other spellings
    // count as no database here, and adoptLegacyName reports them.
    return QFileInfo::exists(QDir(folder).filePath(databaseFileName())) || otherSpellings(folder).size() == 1;
}

QString DatabaseCreator::defaultFolder()
{
    return InstallLayout::current().defaultDatabaseFolder();
}

bool DatabaseCreator::adoptLegacyName(const QString &folder, QString *notice, QString *error)
{
    if (notice)
        notice->clear();
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QDir dir(folder);
    // An empty folder, or one that already has the exact name, needs no rename.
    if (folder.isEmpty() || QFileInfo::exists(dir.filePath(databaseFileName())))
        return true;
    const QStringList others = otherSpellings(folder);
    if (others.isEmpty())
        return true;
    if (others.size() > 1)
        return fail(QStringLiteral("Há mais de um banco de dados em %1 (%2): deixe apenas um, com o nome %3.")
                        .arg(QDir::toNativeSeparators(folder), others.join(QStringLiteral(", ")), databaseFileName()));
    const QString old = dir.filePath(others.first());
    // With a journal beside it, the file is opened and closed first so the engine applies the
    // journal. If the journal is still there afterwards, another process is holding the file, and
    // the rename is refused.
    if (!journalOf(old).isEmpty()) {
        // Opening reads the file, which rolls the journal back into it under the engine's lock.
        Database db;
        QString openError;
        if (!db.open(old, &openError))
            return fail(QStringLiteral("Não foi possível abrir %1.\r%2").arg(QDir::toNativeSeparators(old), openError));
        db.close();
        if (!journalOf(old).isEmpty())
            return fail(QStringLiteral("O arquivo %1 está sendo usado por outro programa: feche-o e tente novamente.")
                            .arg(QDir::toNativeSeparators(old)));
    }
    if (!QFile::rename(old, dir.filePath(databaseFileName())))
        return fail(QStringLiteral("Não foi possível renomear %1 para %2.")
                        .arg(QDir::toNativeSeparators(old), databaseFileName()));
    if (notice)
        *notice = QStringLiteral("O arquivo %1 foi renomeado para %2, o nome do banco de dados do Armavelo.")
                      .arg(others.first(), databaseFileName());
    return true;
}

bool DatabaseCreator::verify(const QString &file, const QString &shownName, QString *error)
{
    Database db;
    QString problem;
    // Opened without create, so a missing file is reported as a failure to open, not made into a
    // new database.
    const bool opened = db.open(file, &problem);
    return verifyOpen(db, opened, problem, shownName, error);
}

bool DatabaseCreator::verify(const DatabaseLocation &location, const QString &shownName, QString *error)
{
    Database db;
    QString problem;
    const bool opened = db.open(location, &problem);
    return verifyOpen(db, opened, problem, shownName, error);
}

bool DatabaseCreator::verifyOpen(Database &db, bool opened, QString problem, const QString &shownName, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!opened)
        return fail(QStringLiteral("Não foi possível abrir o banco de dados %1.\r%2").arg(shownName, problem));
    QSqlDatabase connection = db.connection();
    if (!db.dialect().integrityCheck(connection, &problem))
        return fail(QStringLiteral("O banco de dados %1 está danificado.\r(%2)")
                        .arg(shownName, problem.section(QLatin1Char('\n'), 0, 4)));
    QVariant version;
    try {
        // A missing Versao table throws, and an empty one gives a null value. Both lead to the
        // "not a database of the program" message.
        version = db.scalar(QStringLiteral("SELECT Versao FROM Versao"));
    } catch (const DatabaseError &) {
        // no table of that name: not a database of the program
    }
    if (version.isNull())
        return fail(db.location().isServer()
                        ? QStringLiteral("O banco de dados %1 não é um banco de dados do Armavelo.").arg(shownName)
                        : QStringLiteral("O arquivo %1 não é um banco de dados do Armavelo.").arg(shownName));
    return true;
}

bool DatabaseCreator::create(const QString &folder, const QString &userName, const QString &passwordHash,
                             QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Only the name is checked here; the password arrives already hashed.
    if (const QString problem = CredentialRule::checkName(userName); !problem.isEmpty())
        return fail(problem);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    QString notice;
    // When a legacy file is renamed, the exists check below finds it, and its notice comes before
    // the "already exists" message.
    if (!adoptLegacyName(folder, &notice, error))
        return false;
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const QString file = QDir(folder).filePath(databaseFileName());
    if (QFileInfo::exists(file)) {
        const QString exists = QStringLiteral("Já existe um banco de dados em %1.").arg(shownFolder);
        return fail(notice.isEmpty() ? exists : notice + QStringLiteral("\r") + exists);
    }
    // Called both before and after building, since a journal or Dados.mdb.novo could appear while
    // the file is being made.
    auto staleFiles = [&] {
        QString stale = journalOf(file);
        if (stale.isEmpty() && QFileInfo::exists(file + QStringLiteral(".novo")))
            stale = file + QStringLiteral(".novo");
        return stale;
    };
    if (const QString stale = staleFiles(); !stale.isEmpty())
        return fail(QStringLiteral("Existe em %1 o arquivo %2, deixado por uma gravação interrompida de outro banco de "
                                   "dados; ele seria aplicado ao banco novo. Verifique-o e mova-o para outra pasta "
                                   "antes de criar o banco de dados.")
                        .arg(shownFolder, QFileInfo(stale).fileName()));

    // Built in a folder of its own, where no journal of an earlier file can reach it, and moved in
    // only when complete, so a half-made file is never taken for a database.
    ScratchFolder scratch(folder);
    if (!scratch.isValid())
        return fail(scratch.errorString());
    const QString partial = scratch.filePath(databaseFileName());
    {
        // The Database lives in this scope so that its connection and file guard are released
        // before the file is moved.
        Database db;
        QString openError;
        if (!db.open(partial, &openError, true))
            return fail(openError);
        try {
            // fill runs inside one transaction, and commit() is reached only when every insert
            // succeeded.
            Transaction t(db);
            fill(db, userName, passwordHash);
            t.commit();
        } catch (const DatabaseError &e) {
            return fail(e.message());
        }
    }
    if (const QString stale = staleFiles(); !stale.isEmpty())
        return fail(QStringLiteral("Apareceu em %1 o arquivo %2 enquanto o banco de dados era criado.")
                        .arg(shownFolder, QFileInfo(stale).fileName()));
    // Group permissions are set while the file is still in the scratch folder, so it has them as
    // soon as it appears under its final name.
    shareWithFolderGroup(folder, partial);
    // QFile::rename never replaces an existing file: a database made meanwhile by someone else stays.
    if (!QFile::rename(partial, file))
        return fail(QStringLiteral("Não foi possível gravar %1.").arg(QDir::toNativeSeparators(file)));
    return true;
}

void DatabaseCreator::shareWithFolderGroup(const QString &folder, const QString &file)
{
    // SQLite gives its journal the database's mode, so the group can write both.
    if (QFileInfo(folder).permission(QFileDevice::WriteGroup))
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
}

bool DatabaseCreator::createOnServer(const DatabaseLocation &server, const QString &userName,
                                     const QString &passwordHash, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (const QString problem = CredentialRule::checkName(userName); !problem.isEmpty())
        return fail(problem);
    // Only a server location is accepted here; folders go through create().
    if (!server.isServer())
        return fail(QStringLiteral("Informe o endereço do servidor PostgreSQL."));
    Database db;
    QString openError;
    if (!db.open(server, &openError))
        return fail(QStringLiteral("Não foi possível conectar a %1.\r%2").arg(server.describe(), openError));
    // Any existing table is refused, so reference rows are never added to an existing database.
    if (!db.connection().tables().isEmpty())
        return fail(
            QStringLiteral("O banco de dados %1 já tem tabelas: use um banco de dados vazio.").arg(server.describe()));
    try {
        Transaction t(db);
        fill(db, userName, passwordHash);
        t.commit();
    } catch (const DatabaseError &e) {
        return fail(e.message());
    }
    return true;
}

} // namespace armavelo
