/*
 * Reads the audit rows of one movement or one product from Alteracoes, newest first by
 * Alteracao_ID, and turns each into display text.
 */
#include "AuditHistory.h"

#include "Database.h"

#include <QDate>

namespace armavelo {

QList<AuditHistory::Row> AuditHistory::read(const Database &db, Subject subject, int key)
{
    // Only one of two fixed column names is spliced into the SQL; the key itself is bound as :Key.
    const QString column =
        subject == Subject::Movimento ? QStringLiteral("Movimentacao_ID") : QStringLiteral("Produto_ID");
    QSqlQuery q = db.exec(QStringLiteral("SELECT Data, Hora, Usuario, Estacao, Origem, Operacao, Objeto, Chave, Campo, "
                                         "Antes, Depois FROM Alteracoes WHERE %1 = :Key "
                                         "ORDER BY Alteracao_ID DESC")
                              .arg(column),
                          {{QStringLiteral("Key"), key}});
    QList<Row> rows;
    while (q.next()) {
        Row r;
        // The first ten characters are parsed as an ISO date and rewritten day first; a value that
        // does not parse gives an invalid QDate and so an empty text.
        r.data = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
        // The value indexes follow the column order of the SELECT above.
        r.hora = q.value(1).toString();
        r.usuario = q.value(2).toString();
        r.estacao = q.value(3).toString();
        r.origem = q.value(4).toString();
        r.operacao = q.value(5).toString();
        r.objeto = q.value(6).toString();
        r.chave = q.value(7).toString();
        r.campo = q.value(8).toString();
        r.antes = q.value(9).toString();
        r.depois = q.value(10).toString();
        rows << r;
    }
    return rows;
}

} // namespace armavelo
