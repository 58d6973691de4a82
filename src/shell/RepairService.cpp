/*
 * Runs the "repair and compact" command on the open database and picks the text shown afterwards.
 * The Session overload reopens a lost connection and hands its Database to the other overload,
 * which compacts through the dialect and then writes one audit entry. Any failed step returns
 * false, with the reason in `error` when one is given.
 */
#include "RepairService.h"

#include "app/AuditTrail.h"
#include "app/Database.h"
#include "app/Session.h"

#include <QSqlDatabase>

#include <exception>

namespace armavelo {

QString RepairService::successText(const Database &db)
{
    if (db.dialect().isServer())
        return QStringLiteral("Banco de dados compactado (VACUUM ANALYZE). A verificação e o reparo do banco de "
                              "dados num servidor PostgreSQL são feitos pelo próprio servidor: fale com o "
                              "administrador dele se houver erros.");
    return QStringLiteral("Dados reparados com sucesso!");
}

bool RepairService::repair(Database &db, QString *error)
{
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("O banco de dados não está aberto.");
        return false;
    }
    QSqlDatabase connection = db.connection();
    if (!db.dialect().compactInPlace(connection, error))
        return false;
    AuditEntry e;
    e.operacao = AuditOperation::Reparo;
    e.objeto = QStringLiteral("Banco de dados");
    e.chave = db.location().describe();
    // The audit entry is written only after the compaction succeeded, and a DatabaseError from it
    // still makes the whole repair report failure even though the data was already compacted.
    try {
        AuditTrail(db).registra(e);
    } catch (const DatabaseError &problem) {
        if (error)
            *error = problem.message();
        return false;
    }
    return true;
}

bool RepairService::repair(Session &session, QString *error)
{
    // A connection lost meanwhile is opened again first; a file that cannot be opened is left as
    // it is.
    if (!session.Conexao.isOpen() && !session.abreConexao(error))
        return false;
    return repair(session.Conexao, error);
}

} // namespace armavelo
