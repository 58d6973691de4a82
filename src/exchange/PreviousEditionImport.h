#pragma once

#include "ImportProgress.h"
#include "OpeningBalances.h"
#include "TableSource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace armavelo {

class Database;

// Brings the previous edition's data (BDArmavelo.mdb: tables Senha, TbProdutos, TbControle) into
// the current store: users with their rights rows, products, the persons named by the history,
// and the history itself as real movements (one per old row, type E or S, written through
// MovementService, the stock rebuilt from them at the end; a product whose old stock the history
// does not give gets an opening movement, so its stock stays the old one). Everything runs in one transaction
// of the store, which must hold no products and no movements yet; every value is bound.
class PreviousEditionImport
{
public:
    static QString fileName() { return QStringLiteral("BDArmavelo.mdb"); }
    static QString refusal()
    {
        return QStringLiteral("O banco de dados atual já contém dados; a importação deve ser feita em um banco novo.");
    }

    // An old history row that was not stored, and why.
    struct Rejected
    {
        int row = 0; // 1-based, in the date order of the import
        QDate data;
        QString produto;
        QString pessoa;
        QString motivo;
    };
    struct Result
    {
        int usuarios = 0;
        int produtos = 0;
        int pessoas = 0; // created from the history's names
        int movimentos = 0;
        QList<Rejected> rejeitados;
        // Products whose old stock differs from the balance of their imported history, each given
        // an opening movement so the stock stays the old one.
        QList<OpeningBalances::Opening> aberturas;
    };

    // The rights rows every imported user gets: the previous edition's list, translated to the
    // entries of this program's main menu (an entry it no longer has is left out).
    static QStringList defaultMenus();

    explicit PreviousEditionImport(Database &db);
    void setProgress(ImportProgress progress) { m_progress = std::move(progress); }
    // Throws DatabaseError (the refusal above among them) or ImportCancelled, everything rolled back.
    Result run(const TableSource &old);

private:
    Database &m_db;
    ImportProgress m_progress;
};

} // namespace armavelo
