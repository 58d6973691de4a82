#pragma once

#include <QString>

namespace armavelo {

// The Brazilian taxpayer numbers as the registers check them: CPF (11 digits, persons) and CNPJ
// (14 characters, firms: 12 digits or upper-case letters, then 2 check digits), kept without
// punctuation, letters in upper case.
class TaxpayerNumber
{
public:
    enum class Kind { None, Cpf, Cnpj };
    enum class Result { Accepted, NotCpfNorCnpj, WrongCpf, WrongCnpj };

    struct Check
    {
        QString number; // what is stored
        Result result = Result::Accepted;
        bool ok() const { return result == Result::Accepted; }
        QString message() const;
    };

    // What is stored of a typed number: its digits and letters, the letters in upper case.
    static QString stored(const QString &typed);
    // Clients and suppliers: empty is accepted; 11 digits must be a CPF, 14 characters a CNPJ;
    // anything else is refused.
    static Check pessoa(const QString &typed);
    // Companies: only a number of exactly 14 characters is checked, as a CNPJ.
    static Check empresa(const QString &typed);

    // The kind a stored number shows as (its display mask).
    static Kind kindOf(const QString &stored);
    // A stored number with its punctuation ("111.444.777-35", "12.ABC.345/01DE-35"); a number of
    // neither kind as it is.
    static QString formatted(const QString &stored);
    // A typed search for a number: its punctuation left out and letters in upper case, so it
    // matches the stored form; LIKE wildcards stay.
    static QString searchPattern(const QString &typed);
};

} // namespace armavelo
