#pragma once

#include "LumidraxInventory.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace armavelo {

// The stock inventory file the accounting program Lumidrax imports: records of 276 characters in
// Windows-1252, each ending in "*" and CR LF; one header ("00"), one detail ("60") per product,
// one trailer ("90") with the count. Text fields are cut and filled with blanks; numeric fields
// carry the value times 10000 as 12 digits without sign (a negative stock is written as its
// absolute value). Characters the code page lacks become "?", control characters blanks, so a
// record never changes length.
//
// What the format cannot hold is refused before anything is written, with a Portuguese message:
// a company CNPJ without 14 digits or letters (the header would shift), a value of 100,000,000 or more (its
// digits would be cut), more than 999,999 products (the count would be cut).
class LumidraxFile
{
public:
    static constexpr int recordLength = 276;
    static constexpr int maxDetails = 999999;

    // The date the window proposes: 31 December of the year of the day 20 days before `today`.
    static QDate dataProposta(const QDate &today);
    // "Lumidrax " + company + " - Estoque em " + dd/MM/yyyy, every "/" made "-".
    static QString nomeProposto(const QString &empresa, const QDate &per);
    // The rows whose stock is negative (written without their sign).
    static QList<InventoryRow> negativos(const QList<InventoryRow> &rows);
    // A stock as the lists show it: two decimals, more (up to four) when the value needs them, so a
    // small negative stock never reads "-0,00".
    static QString textoEstoque(const Money &estoque);
    // Why the rows cannot be written, or empty when they can.
    static QString recusa(const QList<InventoryRow> &rows);
    // Why `details` products cannot be written (more than the count field holds), or empty.
    static QString recusaQuantidade(qsizetype details);

    // The records, without their line ends and in the text the code page can hold.
    static QString header(const InventoryRow &company, const QDate &per, const QDateTime &generated);
    static QString detail(const InventoryRow &row, const QDate &per);
    static QString trailer(int details);
    // The whole file: every record encoded and followed by CR LF. Call recusa() first.
    static QByteArray conteudo(const QList<InventoryRow> &rows, const QDate &per, const QDateTime &generated);

    // Writes the file under a temporary name beside `path` and renames it when whole; refuses
    // (writing nothing) what recusa() refuses.
    bool grava(const QList<InventoryRow> &rows, const QDate &per, const QString &path,
               const QDateTime &generated = QDateTime::currentDateTime());
    QString errorString() const { return m_error; }

private:
    QString m_error;
};

} // namespace armavelo
