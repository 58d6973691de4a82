#pragma once

#include "exchange/MemoryTableSource.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace armavelo::test {

// The old platform's Dados.mdb at one schema version, as the reading interface hands it over:
// the tables that version had, with two companies, the reserved person 0 and one client, two
// products, one user ("admin", password "segredo" in the old scramble), a state and a city the
// program's reference data lacks, and no movements yet.
class OldLayout
{
public:
    struct Movement
    {
        int id = 0;
        QVariant empresa = 1;
        QDate data;
        QTime hora; // milliseconds kept
        QString tipo = QStringLiteral("E");
        QVariant pessoa = 1;
        int produto = 1;
        QVariant setor; // only where the version has the column
        double quantidade = 1;
        QVariant preco;
        QVariant documento;
        QString usuario = QStringLiteral("admin");
    };

    // `versao` as Versao holds it ("3.0.0.0", "4.2.1.0", ...).
    static MemoryTableSource build(const QString &versao);
    static void addMovement(MemoryTableSource &source, const Movement &movement);
    // BDArmavelo.mdb of the previous edition: users "joao" (abc123) and "admin", products A1, B2 and C3,
    // and a history out of date order with a row of both quantities, one of an unknown product and
    // one without quantity.
    static MemoryTableSource previousEdition();
    // A whole product with its own number (for the rows that name an unknown one).
    static void addProduct(MemoryTableSource &source, int id, const QString &referencia);
};

} // namespace armavelo::test
