#include "RepairService.h"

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
    return db.dialect().compactInPlace(connection, error);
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
