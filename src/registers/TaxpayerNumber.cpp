#include "TaxpayerNumber.h"

#include "app/Rotinas.h"

namespace armavelo {

QString TaxpayerNumber::Check::message() const
{
    switch (result) {
    case Result::Accepted:
        return QString();
    case Result::NotCpfNorCnpj:
        return QStringLiteral("O número digitado não é CNPJ nem CPF!");
    case Result::WrongCpf:
        return QStringLiteral("Este CPF está incorreto!");
    case Result::WrongCnpj:
        return QStringLiteral("Este CNPJ está incorreto!");
    }
    return QString();
}

TaxpayerNumber::Check TaxpayerNumber::pessoa(const QString &typed)
{
    Check check{Rotinas::SoNumeros(typed), Result::Accepted};
    switch (check.digits.size()) {
    case 0:
        break;
    case 11:
        if (!Rotinas::ValidaCPF(check.digits))
            check.result = Result::WrongCpf;
        break;
    case 14:
        if (!Rotinas::ValidaCNPJ(check.digits))
            check.result = Result::WrongCnpj;
        break;
    default:
        check.result = Result::NotCpfNorCnpj;
        break;
    }
    return check;
}

TaxpayerNumber::Check TaxpayerNumber::empresa(const QString &typed)
{
    Check check{Rotinas::SoNumeros(typed), Result::Accepted};
    if (check.digits.size() == 14 && !Rotinas::ValidaCNPJ(check.digits))
        check.result = Result::WrongCnpj;
    return check;
}

TaxpayerNumber::Kind TaxpayerNumber::kindOf(const QString &stored)
{
    switch (stored.size()) {
    case 11:
        return Kind::Cpf;
    case 14:
        return Kind::Cnpj;
    default:
        return Kind::None;
    }
}

} // namespace armavelo
