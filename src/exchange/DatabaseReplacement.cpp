#include "DatabaseReplacement.h"

#include "DatabaseSnapshot.h"
#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/DatabaseError.h"
#include "app/ReplacementFile.h"
#include "app/SchemaUpgrade.h"

#include "OldDatabaseImport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace armavelo {

const QString DatabaseReplacement::previousName = QStringLiteral("Dados.anterior.mdb");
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
    QString versao;
    {
        Database db;
        if (!db.open(candidate, &problem)) {
            if (detail)
                *detail = problem;
            return false;
        }
        try {
            versao = db.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString();
        } catch (const DatabaseError &e) {
            if (detail)
                *detail = e.message();
            return false;
        }
    }
    if (SchemaUpgrade::versionNumber(versao) > SchemaUpgrade::currentVersionNumber) {
        if (detail)
            *detail = QStringLiteral("O banco de dados do backup é da versão %1, mais nova que a deste programa: "
                                     "atualize o Armavelo antes de restaurá-lo.")
                          .arg(versao);
        return false;
    }
    return true;
}

bool DatabaseReplacement::keepPrevious(const DatabaseLocation &live, const QString &previousFolder)
{
    m_previousPath.clear();
    const bool server = live.isServer();
    const QFileInfo info(live.file());
    if (!server && !info.isFile())
        return true; // nothing to keep
    const QString previous = QDir(previousFolder).filePath(previousName);
    ReplacementFile copy(previous);
    if (!copy.open() || !copy.finish())
        return fail(copy.errorString() + QStringLiteral("\rNada foi restaurado."));
    QString problem;
    if (!DatabaseSnapshot::forLocation(live)->copyTo(copy.temporaryPath(), &problem)) {
        // A snapshot refused for a reason of the engine (the file in use, unreadable, the server
        // away) stops the restore; a live file that is no database at all is kept as its bytes.
        if (server || looksLikeSqlite(info.filePath()) || !copyBytes(info.filePath(), copy.temporaryPath()))
            return fail(problem + QStringLiteral("\rNão foi possível guardar o banco de dados atual em %1: "
                                                 "nada foi restaurado.")
                                      .arg(QDir::toNativeSeparators(previous)));
    }
    if (!copy.commit(QString(), server ? QDateTime::currentDateTime() : info.lastModified()))
        return fail(copy.errorString() + QStringLiteral("\rNada foi restaurado."));
    m_previousPath = previous;
    return true;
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
    if (!DatabaseSnapshot::forLocation(live)->restoreFrom(candidate, &problem))
        return fail(problem);
    return true;
}

} // namespace armavelo
