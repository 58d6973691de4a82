#pragma once

#include "app/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace armavelo {

class Database;

// One product of a company's stock position at a date, as the accounting export writes it.
struct InventoryRow
{
    int empresaId = 0;
    QString razaoSocial;
    QString cnpj;
    qint64 produtoId = 0;
    QString referencia;
    QString descricao;
    QString unidade;
    Money estoque; // entries minus exits up to the date, four decimals
    Money valor;   // unit price on the product's line of the latest movement up to the date
};

// The stock position query of the accounting export (qrInventario): every product with an entry
// or an exit of the company up to the date (inclusive); its stock is the entries (E) minus the
// exits (S), returns and quotes left out; its value is the price on its line in the company's
// movement with the highest number up to the date that holds it, whatever that movement's type.
// Standard SQL with the date bound, so it runs on every engine the program supports.
class LumidraxInventory
{
public:
    static const QString sql; // parameters :Emp and :Per
    static QList<InventoryRow> qrInventario(const Database &db, int empresa, const QDate &per);
};

} // namespace armavelo
