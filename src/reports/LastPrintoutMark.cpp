/*
 * Reads and writes the printout marks kept in Controle and turns them into the condition and
 * parameter of the movement query. condicao() and parametros() must be given the same Tipo,
 * because each names its own parameter. maiorMovimento() finds the value that grava() stores after
 * a printout.
 */
#include "LastPrintoutMark.h"

#include "app/Database.h"
#include "app/Transaction.h"

#include <QSqlRecord>

namespace armavelo::reports {

LastPrintoutMark::Marcas LastPrintoutMark::marcas(const Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT Entrada, Saida FROM Controle"));
    if (!q.next())
        return {};
    // Only the first row of Controle is read.
    return {q.value(0).toInt(), q.value(1).toInt()};
}

QString LastPrintoutMark::condicao(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Entrada:
        return QStringLiteral("AND M.Movimentacao_ID > :UltEntrada");
    case Tipo::Saida:
        return QStringLiteral("AND M.Movimentacao_ID > :UltSaida");
    case Tipo::Todos:
        break;
    }
    return QStringLiteral("AND M.Movimentacao_ID > :Ultimo");
}

QVariantMap LastPrintoutMark::parametros(const Database &db, Tipo tipo)
{
    const Marcas m = marcas(db);
    switch (tipo) {
    case Tipo::Entrada:
        return {{QStringLiteral("UltEntrada"), m.entrada}};
    case Tipo::Saida:
        return {{QStringLiteral("UltSaida"), m.saida}};
    case Tipo::Todos:
        break;
    }
    return {{QStringLiteral("Ultimo"), qMax(m.entrada, m.saida)}};
}

int LastPrintoutMark::maiorMovimento(QSqlQuery &rows)
{
    int highest = 0;
    bool first = true;
    // A scrollable query is rewound first, so every row is counted. A forward-only query counts
    // only the rows still ahead of it.
    if (!rows.isForwardOnly())
        rows.seek(QSql::BeforeFirstRow);
    const int column = rows.record().indexOf(QStringLiteral("Movimentacao_ID"));
    // Without a Movimentacao_ID column the loop never runs and the result is 0.
    while (column >= 0 && rows.next()) {
        const int id = rows.value(column).toInt();
        highest = first ? id : qMax(highest, id);
        first = false;
    }
    return highest;
}

void LastPrintoutMark::grava(Database &db, Tipo tipo, int ultimo)
{
    // commit() runs last, so the new row and its marks are written together.
    Transaction t(db);
    const bool hasRow = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Controle")).toInt() > 0;
    if (!hasRow)
        db.exec(QStringLiteral("INSERT INTO Controle (Entrada, Saida) VALUES (0, 0)"));
    if (tipo != Tipo::Saida)
        db.exec(QStringLiteral("UPDATE Controle SET Entrada = :Ultimo"), {{"Ultimo", ultimo}});
    if (tipo != Tipo::Entrada)
        db.exec(QStringLiteral("UPDATE Controle SET Saida = :Ultimo"), {{"Ultimo", ultimo}});
    t.commit();
}

} // namespace armavelo::reports
