#pragma once

#include <QString>
#include <QVariantMap>

class QSqlQuery;

namespace armavelo {
class Database;
}

namespace armavelo::reports {

// The last printout mark of the movement report: the highest movement number of the last
// confirmed paper printout of entries and of exits, kept in the one row of Controle. "Última
// Impressão" lists only what came after the mark.
class LastPrintoutMark
{
public:
    enum class Tipo { Entrada, Saida, Todos };

    struct Marcas
    {
        int entrada = 0;
        int saida = 0;
    };

    // Both marks; 0 while Controle has no row.
    static Marcas marcas(const Database &db);
    // The query line for "Última Impressão" and its parameter.
    static QString condicao(Tipo tipo);
    static QVariantMap parametros(const Database &db, Tipo tipo);
    // The highest Movimentacao_ID among the rows (0 for none); the query is left at its end.
    static int maiorMovimento(QSqlQuery &rows);
    // Writes `ultimo` into the mark of the type (both for Todos), creating the row when needed.
    static void grava(Database &db, Tipo tipo, int ultimo);
};

} // namespace armavelo::reports
