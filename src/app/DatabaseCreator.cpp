#include "DatabaseCreator.h"

#include "CredentialRule.h"
#include "Database.h"
#include "ProgramInfo.h"
#include "SchemaDefinition.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace armavelo {

namespace {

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
    return text.isEmpty() ? QVariant() : QVariant(text.toInt());
}

void fill(Database &db, const QString &userName, const QString &passwordHash)
{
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

} // namespace

bool DatabaseCreator::existsIn(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(databaseFileName()));
}

QString DatabaseCreator::defaultFolder()
{
    return QDir(ProgramInfo::programDir()).filePath(QStringLiteral("Dados"));
}

bool DatabaseCreator::create(const QString &folder, const QString &userName, const QString &passwordHash,
                             QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (const QString problem = CredentialRule::checkName(userName); !problem.isEmpty())
        return fail(problem);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    const QString file = QDir(folder).filePath(databaseFileName());
    if (QFileInfo::exists(file))
        return fail(QStringLiteral("Já existe um banco de dados em %1.").arg(folder));

    // Build under a temporary name so a half-made file is never taken for a database.
    const QString partial = file + QStringLiteral(".novo");
    QFile::remove(partial);
    {
        Database db;
        QString openError;
        if (!db.open(partial, &openError, true))
            return fail(openError);
        try {
            Transaction t(db);
            fill(db, userName, passwordHash);
            t.commit();
        } catch (const DatabaseError &e) {
            db.close();
            QFile::remove(partial);
            return fail(e.message());
        }
    }
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        return fail(QStringLiteral("Não foi possível gravar %1.").arg(file));
    }
    return true;
}

} // namespace armavelo
