#pragma once

#include <QList>
#include <QString>

namespace armavelo {

class Database;

// What the audit trail holds about one movement or one product, newest first: the "Histórico"
// of the windows that show them.
class AuditHistory
{
public:
    enum class Subject { Movimento, Produto };

    struct Row
    {
        QString data; // dd/MM/yyyy
        QString hora;
        QString usuario;
        QString estacao;
        QString origem;
        QString operacao;
        QString objeto;
        QString chave;
        QString campo;
        QString antes;
        QString depois;
    };

    static QList<Row> read(const Database &db, Subject subject, int key);
};

} // namespace armavelo
