#include "DatabaseReplacement.h"

#include "DatabaseSnapshot.h"
#include "SqliteCopy.h"
#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/DatabaseError.h"
#include "app/ProtectedFiles.h"
#include "app/ReplacementFile.h"
#include "app/SchemaUpgrade.h"
#include "app/UpgradeLadder.h"

#include "OldDatabaseImport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace armavelo {

const QString DatabaseReplacement::previousName = ProtectedFiles::previousCopyName();
const QString DatabaseReplacement::setAsideSuffix = QStringLiteral(".guardado");
const QString DatabaseReplacement::invalidBackupText =
    QStringLiteral("O arquivo de backup não contém um banco de dados válido do Armavelo.");

namespace {

// Whether the file starts as every SQLite database does (an empty file is an empty database).
bool looksLikeSqlite(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3\0", 16);
}

// Byte for byte, for a live file that is no database at all and so has no snapshot to take.
bool copyBytes(const QString &from, const QString &to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray buffer;
    while (!(buffer = in.read(1 << 16)).isEmpty()) {
        if (out.write(buffer) != buffer.size())
            return false;
    }
    return in.error() == QFileDevice::NoError && out.flush();
}

// Whether `db` has a table named `table` (of any letter case).
bool hasTable(const Database &db, const QString &table)
{
    return db.connection().tables().contains(table, Qt::CaseInsensitive);
}

// What the program needs and `db` lacks, in Portuguese; empty when nothing. Every layout has the
// registers (users, company, products, parties); the current one keeps the ledger in movements and
// their lines. Where the ledger is kept, each line must belong to a movement and a product that
// exist: the balances are rebuilt from those relations.
QString missingPart(const Database &db, bool currentLayout)
{
    QStringList needed{QStringLiteral("Versao"), QStringLiteral("Usuarios"), QStringLiteral("Empresa"),
                       QStringLiteral("Produtos"), QStringLiteral("Pessoas")};
    if (currentLayout)
        needed << QStringLiteral("Movimentacoes") << QStringLiteral("ItensMovimentacoes");
    for (const QString &table : std::as_const(needed)) {
        if (!hasTable(db, table))
            return QStringLiteral("Falta a tabela %1.").arg(table);
    }
    if (!hasTable(db, QStringLiteral("ItensMovimentacoes")))
        return {};
    if (!hasTable(db, QStringLiteral("Movimentacoes")))
        return QStringLiteral("Falta a tabela Movimentacoes.");
    const int orphans = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes I WHERE NOT EXISTS "
                                                 "(SELECT 1 FROM Movimentacoes M WHERE M.Movimentacao_ID = "
                                                 "I.Movimentacao_ID)"))
                            .toInt();
    if (orphans > 0)
        return QStringLiteral("%1 item(ns) de movimentação sem a movimentação a que pertencem.").arg(orphans);
    const int unknown = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes I WHERE NOT EXISTS "
                                                 "(SELECT 1 FROM Produtos P WHERE P.Produto_ID = I.Produto_ID)"))
                            .toInt();
    if (unknown > 0)
        return QStringLiteral("%1 item(ns) de movimentação de produtos que não existem.").arg(unknown);
    return {};
}

} // namespace

bool DatabaseReplacement::fail(const QString &text)
{
    m_error = text;
    return false;
}

bool DatabaseReplacement::isUsable(const QString &candidate, QString *detail)
{
    QString problem;
    if (!DatabaseCreator::verify(candidate, QStringLiteral("do backup"), &problem)) {
        if (detail)
            *detail = problem;
        return false;
    }
    Database db;
    if (!db.open(candidate, &problem)) {
        if (detail)
            *detail = problem;
        return false;
    }
    try {
        const QString versao = db.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString();
        if (SchemaUpgrade::versionNumber(versao) > SchemaUpgrade::currentVersionNumber) {
            if (detail)
                *detail = QStringLiteral("O banco de dados do backup é da versão %1, mais nova que a deste programa: "
                                         "atualize o Armavelo antes de restaurá-lo.")
                              .arg(versao);
            return false;
        }
        problem = missingPart(db, SchemaUpgrade::versionNumber(versao) >= UpgradeLadder::firstOwnLayout);
    } catch (const DatabaseError &e) {
        problem = e.message();
    }
    if (!problem.isEmpty() && detail)
        *detail = problem;
    return problem.isEmpty();
}

bool DatabaseReplacement::keepPrevious(const DatabaseLocation &live, const QString &previousFolder)
{
    m_previousPath.clear();
    m_setAside.clear();
    const bool server = live.isServer();
    const QFileInfo info(live.file());
    if (!server && !info.isFile())
        return true; // nothing to keep
    const QString previous = QDir(previousFolder).filePath(previousName);
    ReplacementFile copy(previous);
    copy.allowProtected();
    if (!copy.open() || !copy.finish())
        return fail(copy.errorString() + QStringLiteral("\rNada foi restaurado."));
    QString problem;
    if (!DatabaseSnapshot::forLocation(live)->copyTo(copy.temporaryPath(), &problem)) {
        // A snapshot refused for a reason of the engine (the file in use, the server away) stops
        // the restore; a live file that is damaged, or no database at all, is what a restore is
        // for: it is kept as its bytes.
        const bool damaged = !server && (!looksLikeSqlite(info.filePath()) || SqliteCopy::isDamaged(info.filePath()));
        if (!damaged || !copyBytes(info.filePath(), copy.temporaryPath()))
            return fail(problem + QStringLiteral("\rNão foi possível guardar o banco de dados atual em %1: "
                                                 "nada foi restaurado.")
                                      .arg(QDir::toNativeSeparators(previous)));
    }
    // The copy of an earlier restore stays, under another name, until this one has committed.
    if (QFileInfo::exists(previous)) {
        const QString aside = previous + setAsideSuffix;
        QFile::remove(aside);
        if (!QFile::rename(previous, aside))
            return fail(QStringLiteral("Não foi possível guardar a cópia anterior %1: nada foi restaurado.")
                            .arg(QDir::toNativeSeparators(previous)));
        m_setAside = aside;
    }
    if (!copy.commit(QString(), server ? QDateTime::currentDateTime() : info.lastModified())) {
        putBackPrevious(previous);
        return fail(copy.errorString() + QStringLiteral("\rNada foi restaurado."));
    }
    m_previousPath = previous;
    return true;
}

void DatabaseReplacement::putBackPrevious(const QString &previous)
{
    if (m_setAside.isEmpty()) {
        QFile::remove(previous);
    } else {
        QFile::remove(previous);
        QFile::rename(m_setAside, previous);
    }
    m_setAside.clear();
    m_previousPath.clear();
}

bool DatabaseReplacement::replace(const QString &candidate, const DatabaseLocation &live, const QString &previousFolder)
{
    m_error.clear();
    QString detail;
    if (!isUsable(candidate, &detail)) {
        if (OldDatabaseImport::isAccessFile(candidate))
            detail = OldDatabaseImport::oldBackupPointer();
        return fail(invalidBackupText + QStringLiteral("\r") + detail);
    }
    if (!keepPrevious(live, previousFolder))
        return false;
    QString problem;
    if (!DatabaseSnapshot::forLocation(live)->restoreFrom(candidate, &problem)) {
        // Nothing was restored: the copies are as they were before.
        if (!m_previousPath.isEmpty())
            putBackPrevious(m_previousPath);
        return fail(problem);
    }
    if (!m_setAside.isEmpty())
        QFile::remove(m_setAside);
    m_setAside.clear();
    return true;
}

} // namespace armavelo
