#pragma once

#include <QString>

namespace armavelo {

class Database;

// The settings kept with the data, in the one row of Configuracoes: the decimal places of prices
// (what MascaraDecimais shows), the copies of the exit protocol per sheet, and whether an imported
// NF-e's unit cost is the note's unit price alone instead of its cost with freight, insurance,
// other costs, IPI and ICMS-ST, less the discount.
class SettingsStore
{
public:
    struct Values
    {
        int casasDecimais = 2;
        int copiasProtocolo = 1;
        bool custoPrecoDaNota = false;
        bool operator==(const Values &) const = default;
    };
    static constexpr int minCasas = 2;
    static constexpr int maxCasas = 5;
    static constexpr int minCopias = 1;
    static constexpr int maxCopias = 2;

    explicit SettingsStore(Database &db);

    // The stored values; the defaults when the table has no row.
    Values le() const;
    // Stores the values (a first row when the table has none). Values outside their ranges are
    // refused: the Portuguese reason comes back and nothing is stored. Throws DatabaseError.
    QString grava(const Values &values);

private:
    Database &m_db;
};

} // namespace armavelo
