#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace armavelo {

// What a counter types or a data collector writes, read into code and quantity: a scan
// ("7891234567895", or "5*7891234567895" for five at once) and the lines of a count file
// ("CODIGO;QUANTIDADE"). Counts are never negative; a refusal is a Portuguese sentence.
class StocktakeInput
{
public:
    struct Leitura
    {
        QString codigo;
        double quantidade = 1;
        QString recusa; // empty when read
        bool ok() const { return recusa.isEmpty(); }
    };
    struct LinhaArquivo
    {
        int numero = 0; // 1-based line of the file
        Leitura leitura;
    };

    // A count as typed: digits with a comma or a point for decimals ("2,5", "1.000,5");
    // nothing when empty, negative or not a number.
    static std::optional<double> quantidade(const QString &text);
    // One read of the scan field.
    static Leitura leitura(const QString &text);
    // Every non-empty line of a count file's text (its encoding already decoded): "CODIGO;QUANTIDADE",
    // a missing quantity counting 1.
    static QList<LinhaArquivo> arquivo(const QString &text);
};

} // namespace armavelo
