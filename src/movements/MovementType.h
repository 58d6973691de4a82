#pragma once

#include <QString>

namespace armavelo {

// What each movement type does to a product's stock: "E" entries and "D" returns add, "S" exits
// subtract, "O" quotes count for nothing, and so does any other code. Entries alone re-average the
// cost. Every place that counts stock (the ledger, the stock per company, the reports) reads this.
class MovementType
{
public:
    static constexpr char Entrada = 'E';
    static constexpr char Devolucao = 'D';
    static constexpr char Saida = 'S';
    static constexpr char Orcamento = 'O';

    // +1, -1 or 0: the sign of a line's quantity in the balance.
    static int sign(const QString &tipo);
    static bool reaverages(const QString &tipo) { return tipo == QLatin1String("E"); }
    static bool isKnown(const QString &tipo);
    // "Entrada", "Devolução", "Saída", "Orçamento"; empty for an unknown code.
    static QString caption(const QString &tipo);

    // The codes as text, for comparisons with a stored or chosen type.
    static QString code(char tipo) { return QString(QLatin1Char(tipo)); }
    static bool isExit(const QString &tipo) { return tipo == QLatin1String("S"); }

    // SQL conditions on a type column (e.g. "M.Tipo"); every statement that selects movements by
    // their type composes them here, so that what a code means is said once.
    // The column holds `tipo`.
    static QString isSql(const QString &tipoColumn, char tipo);
    // The column holds one of `tipos` ("ED": entries and returns).
    static QString isAnySql(const QString &tipoColumn, const char *tipos);
    // Entries (the lines that re-average the cost).
    static QString isEntrySql(const QString &tipoColumn) { return isSql(tipoColumn, Entrada); }
    // The types that add to the stock, that take from it, and that count at all.
    static QString addsSql(const QString &tipoColumn);
    static QString subtractsSql(const QString &tipoColumn);
    static QString countsSql(const QString &tipoColumn);
    // Every type but quotes.
    static QString notQuoteSql(const QString &tipoColumn);

    // SQL for a line's quantity with the sign of its header's type, e.g.
    // signedQuantitySql("M.Tipo", "IM.Quantidade").
    static QString signedQuantitySql(const QString &tipoColumn, const QString &quantityColumn);
};

} // namespace armavelo
