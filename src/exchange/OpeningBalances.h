#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace armavelo {

class Database;

// Keeps an imported product's stock as the old database held it while the stored stock stays
// what the movement history gives: where a product's old balance differs from the balance of its
// imported lines (stock typed in the product register, or history the old file never had), one
// movement makes up the difference. An entry dated the day before the product's first line (or
// at the import date when it has none) at the old average cost, or an exit at the import date
// when the old balance is below the history's. Its document says what it is.
class OpeningBalances
{
public:
    // The stock a product should keep: the old balance and, when the old file knew it, its cost.
    struct Target
    {
        int produtoId = 0;
        double quantidade = 0;
        QVariant preco; // null: unknown, the history's average stays
    };
    // A product whose figures needed a movement (or differ in cost only, `lancado` 0).
    struct Opening
    {
        int produtoId = 0;
        QString referencia;
        QString descricao;
        double quantidadeAntiga = 0;
        QVariant precoAntigo;
        double quantidadeHistorico = 0; // what the imported lines alone give
        double precoHistorico = 0;
        double lancado = 0; // signed: the quantity of the movement written
        QDate data;         // of the movement written
    };

    static QString documento() { return QStringLiteral("Saldo anterior"); }
    // One line per product for the import's summary.
    static QStringList describe(const QList<Opening> &openings);

    // Writes the movements, in the caller's transaction (the stock is recomputed afterwards by the
    // caller). Products are taken in key order; every movement goes to the first company.
    static QList<Opening> write(Database &db, const QList<Target> &targets, const QDate &importDate);
};

} // namespace armavelo
