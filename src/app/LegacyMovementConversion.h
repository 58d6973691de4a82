#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

namespace armavelo {

class Database;

// The movements of layouts before 5.0.0.0 kept one row per product moved in the table
// Movimentacao, the header's values repeated on each row. The upgrade turns them into headers
// (Movimentacoes) and lines (ItensMovimentacoes), leaving the old table as it is.
class LegacyMovementConversion
{
public:
    // One row of Movimentacao.
    struct OldRow
    {
        qint64 id = 0; // Movimentacao_ID: the old table's own order
        QVariant empresa;
        QDate data;
        QTime hora;
        QString tipo;
        QVariant pessoa;
        QVariant produto;
        QVariant setor;
        QVariant quantidade;
        QVariant preco;
        QVariant documento;
        QVariant usuario;
    };
    struct Line
    {
        QVariant produto;
        int setor = 0;
        double quantidade = 0;
        QVariant preco; // null when no old row had one
    };
    struct Header
    {
        int id = 0;
        int empresa = 0;
        QDate data;
        QTime hora; // to the second
        QString tipo;
        int pessoa = 0;
        QString documento;
        QString usuario;
        QList<Line> lines;
    };

    // Old rows of one date, time to the second, type, company, person and document are one header,
    // numbered 1, 2, 3 ... in date and time order; a missing company or person counts as 0 and a
    // missing document as the empty text, so such rows get their lines too. Its user is the last
    // one (by the old table's order) among the rows of that date, time, type, person and company.
    // Rows of one product and sector are one line (quantities added, prices averaged); the lines of
    // one product in several sectors are merged into one line (quantities added, price weighted
    // by quantity, the sector of the product's first row), since a movement has one line per product.
    static QList<Header> group(QList<OldRow> rows);

    // An old row left out of the conversion, and why.
    struct Skipped
    {
        qint64 id = 0; // Movimentacao_ID
        QDate data;
        QString tipo;
        QVariant produto;
        QString motivo;
    };
    // How rows that name a product, person or company the old file no longer has (deleted there
    // while their movements stayed) are treated: by default the conversion stops naming the first;
    // with `skipOrphans` they are left out and listed in `skipped`.
    struct Options
    {
        bool skipOrphans = false;
        QList<Skipped> skipped;
        bool orphansFound = false; // set when the conversion stopped for one
    };

    // Movimentacao.Hora keeps its time of day only, to the second (the date part is day zero).
    static void truncateTimes(Database &db);
    // Reads Movimentacao, groups it and writes the headers and lines, in the caller's transaction.
    // Throws DatabaseError naming the row, the column and the missing key of an orphan row unless
    // `options` lets it leave such rows out.
    static void convert(Database &db, Options *options = nullptr);
    // The rows written into Movimentacao after its conversion (by the previous edition's import
    // of the old program, which kept writing the old layout): they carry no company. They become
    // headers numbered after the existing movements, in the first company; rows without a type of
    // movement or a quantity, and orphan rows, are left out and listed in `options.skipped`.
    static void convertLaterRows(Database &db, Options &options);

    // A stored date, time or date and time: what a driver returns or the text an older layout
    // keeps ("yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd", "HH:mm:ss"). Invalid when it is none of them.
    static QDateTime toDateTime(const QVariant &value);
};

} // namespace armavelo
