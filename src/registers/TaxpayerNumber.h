#pragma once

#include <QString>

namespace armavelo {

// The Brazilian taxpayer numbers as the registers check them: CPF (11 digits, persons) and CNPJ
// (14 digits, firms), kept as digits only.
class TaxpayerNumber
{
public:
    enum class Kind { None, Cpf, Cnpj };
    enum class Result { Accepted, NotCpfNorCnpj, WrongCpf, WrongCnpj };

    struct Check
    {
        QString digits; // what is stored
        Result result = Result::Accepted;
        bool ok() const { return result == Result::Accepted; }
        QString message() const;
    };

    // Clients and suppliers: empty is accepted; 11 digits must be a CPF, 14 a CNPJ; any other
    // length is refused.
    static Check pessoa(const QString &typed);
    // Companies: only a number of exactly 14 digits is checked, as a CNPJ.
    static Check empresa(const QString &typed);

    // The kind a stored number shows as (its display mask): by its length.
    static Kind kindOf(const QString &stored);
};

} // namespace armavelo
